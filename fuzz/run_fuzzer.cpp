// Fuzzes a whole run, so that hostile numbers reach the milestones, the root
// finder, the quadrature and the rendering of every row. The first record of
// the input holds the arguments, separated by blanks (two words: the table,
// three: a single time); the rest is the parameter file, read from memory.
// The console keeps the report in memory, and its pause goes on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.hpp"
#include "driver/floating_point_mode.hpp"
#include "driver/milestones.hpp"
#include "driver/parameter_file.hpp"
#include "driver/solution_table.hpp"
#include "fuzz_outcome.hpp"
#include "numerics/safeguarded_newton.hpp"
#include "textio/stop_pause.hpp"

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

  // As at the start of a run; the mode stays set for the fuzzer's process.
  set_floating_point_mode();
  ModelState state;
  DriverValues driver;
  Console console = Console::capturing();
  fuzzing::expect_normal_end(
      [&] {
        convert_arguments(args, state, driver, nullptr);
        Channel parameter_file = read_parameter_file(
            state, driver, console,
            Channel::in_memory(file, parameter_file_unit, parameter_file_name, nullptr));
        compute_milestones(state, driver, console);
        write_solution_table(state, driver, console);
        stop(console);
      },
      {0, nonconvergence_status});
  return 0;
}
