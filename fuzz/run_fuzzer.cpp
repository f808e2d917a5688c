// Fuzzes a whole run, so that hostile numbers reach the milestones, the root
// finder, the quadrature and the rendering of every row. The first record of
// the input holds the arguments, separated by blanks (two words: the table,
// three: a single time); the rest is the parameter file, read from memory.
// The report is kept in memory, and a missing bracket is searched on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_outcome.hpp"
#include "report/report_writer.hpp"
#include "run/run.hpp"

namespace {

std::vector<std::string_view> blank_separated_words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t end = line.find(' ');
    if (end != 0) words.push_back(line.substr(0, end));
    line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvat;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first_end = input.find('\n');
  const std::vector<std::string_view> args = blank_separated_words(input.substr(0, first_end));
  if (!is_run_argument_count(args.size())) return 0;
  const std::string file = first_end == std::string_view::npos
                               ? std::string()
                               : std::string(input.substr(first_end + 1));

  // Every end of a run is an outcome; nothing may escape it.
  const std::variant<RunArguments, ReadError> arguments = read_arguments(args);
  fuzzing::expect_value_or_diagnostic(arguments);
  if (std::holds_alternative<ReadError>(arguments)) return 0;
  RunConfig config;
  config.arguments = std::get<RunArguments>(arguments);
  config.parameter_file = ParameterSource::in_memory(file);
  RecordSink out = RecordSink::in_memory();
  ReportWriter report(out, [](RecordSink&, std::string_view) { return true; });
  const RunOutcome outcome = run(config, report);
  if (const auto* error = std::get_if<ReadError>(&outcome.cause())) {
    fuzzing::expect_diagnostic_line(*error);
  }
  return 0;
}
