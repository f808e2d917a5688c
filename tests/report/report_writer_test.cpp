// The report as a library: every golden case that needs no answer at the
// console, run in process through a ReportWriter into memory, gives the
// bytes the executable writes to standard output, its exit status and the
// start of the first line of its standard error. The bracket report is
// checked with the pause answered each way.
#include "report/report_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "console/kolvat_console.hpp"
#include "console/usage_text.hpp"
#include "golden/case_table.hpp"
#include "golden/output_text.hpp"
#include "run/input_checks.hpp"
#include "run/run.hpp"
#include "textio/record_sink.hpp"

namespace kolvat {
namespace {

namespace fs = std::filesystem;
using golden::Case;

const fs::path source_dir = KOLVAT_SOURCE_DIR;
const fs::path golden_dir = source_dir / "tests" / "golden";
const fs::path expected_dir = golden_dir / "expected";

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Standard output of the case, in the build's line ends.
std::string expected_output(const std::string& name) {
#if defined(_WIN32)
  return golden::with_crlf(read_bytes(expected_dir / (name + ".out")));
#else
  return read_bytes(expected_dir / (name + ".out"));
#endif
}

// The parameter file of a case. A regular file is given as its text, under
// the name the executable opens; a directory or no file is given by path,
// so that opening it fails as it does for the executable.
ParameterSource parameter_source(const Case& c) {
  const fs::path soil = source_dir / c.soil;
  if (!c.soil.empty() && fs::is_regular_file(soil)) {
    return ParameterSource::in_memory(read_bytes(soil));
  }
  if (!c.soil.empty()) return ParameterSource::file(soil.string());
  return ParameterSource::file(
      (fs::temp_directory_path() / "kolvat-no-such-dir" / parameter_file_name).string());
}

struct Report {
  std::string out;
  int status = 0;
  std::vector<std::string> err;  // the lines on standard error
  std::vector<std::string> pause_messages;
};

// The report, and the warnings that kolvat writes to standard error.
class WarningReport : public ReportWriter {
 public:
  WarningReport(RecordSink& out, Pause pause, std::vector<std::string>& err)
      : ReportWriter(out, std::move(pause)), err_(err) {}
  bool input_findings(std::span<const InputFinding> findings) override {
    for (std::string& line : warning_lines(findings)) err_.push_back(std::move(line));
    return true;
  }

 private:
  std::vector<std::string>& err_;
};

// The case run as the executable runs it, with `answer` to every pause.
Report report_of(const Case& c, bool answer) {
  Report report;
  RecordSink sink = RecordSink::in_memory();
  const std::vector<std::string_view> args(c.args.begin(), c.args.end());
  if (!is_run_argument_count(args.size())) {
    write_usage(sink);
    report.out = sink.captured();
    return report;
  }
  std::variant<RunArguments, ReadError> arguments = read_arguments(args);
  if (const auto* error = std::get_if<ReadError>(&arguments)) {  // the arguments themselves
    report.status = diagnostic_number(error->kind);
    report.err.push_back(error->diagnostic());
  } else if (const auto refused = check_run_numbers(std::get<RunArguments>(arguments));
             !refused.empty()) {
    report.status = refused_input_status;
    for (const InputFinding& finding : refused) report.err.push_back(refused_argument_line(finding));
  } else {
    const RunConfig config{std::get<RunArguments>(arguments), parameter_source(c)};
    WarningReport writer(
        sink,
        [&report, answer](RecordSink&, std::string_view message) {
          report.pause_messages.emplace_back(message);
          return answer;
        },
        report.err);
    const RunOutcome outcome = run(config, writer);
    report.status = exit_status(outcome);
    if (const auto* failed = std::get_if<ReadError>(&outcome.cause())) {
      report.err.push_back(failed->diagnostic());
    }
  }
  report.out = sink.captured();
  return report;
}

std::vector<Case> console_free_cases() {
  std::vector<Case> cases;
  for (const Case& c : golden::read_cases(golden_dir / "cases.tsv")) {
    if (c.input == golden::Input::null_device) cases.push_back(c);
  }
  return cases;
}

class InMemoryReport : public ::testing::TestWithParam<Case> {};

TEST_P(InMemoryReport, IsTheExecutablesStandardOutput) {
  const Case& c = GetParam();
  SCOPED_TRACE("cases.tsv line " + std::to_string(c.line));
  const Report report = report_of(c, false);
  const std::string difference = golden::describe_difference(report.out, expected_output(c.name));
  EXPECT_TRUE(difference.empty()) << difference;
  EXPECT_EQ(report.status, c.status);
  EXPECT_TRUE(report.pause_messages.empty());
  if (c.stderr_class.empty()) {
    EXPECT_TRUE(report.err.empty()) << report.err.front();
  } else {
    ASSERT_FALSE(report.err.empty());
    EXPECT_TRUE(report.err.front().starts_with(c.stderr_class)) << report.err.front();
  }
}

INSTANTIATE_TEST_SUITE_P(GoldenCases, InMemoryReport, ::testing::ValuesIn(console_free_cases()),
                         [](const ::testing::TestParamInfo<Case>& case_info) {
                           std::string name = case_info.param.name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

// The bracket report comes before the pause; the pause's own text (the
// message and the prompt) is the console's, so it is not in this report.
std::string without_console_pause(std::string out) {
  const std::string shown = std::string(missing_bracket_message) + std::string(line_end) +
                            std::string(golden::pause_prompt);
  const std::size_t at = out.find(shown);
  if (at != std::string::npos) out.erase(at, shown.size());
  return out;
}

// A soil with a negative ksat: the search for the ponding depth has no
// bracket.
Case negative_ksat_case(const char* name) {
  Case c;
  c.name = name;
  c.soil = "tests/golden/soils/negative-ksat.iso";
  c.args = {"1.5", "5e-6", "3600"};
  return c;
}

TEST(InMemoryReport, MissingBracketAnsweredEachWay) {
  for (const bool answer : {false, true}) {
    const char* name = answer ? "negative-ksat-tty-cont" : "negative-ksat-tty-stop";
    SCOPED_TRACE(name);
    const Report report = report_of(negative_ksat_case(name), answer);
    EXPECT_EQ(report.pause_messages,
              std::vector<std::string>{std::string(missing_bracket_message)});
    EXPECT_EQ(report.out, without_console_pause(expected_output(name)));
    EXPECT_EQ(report.status, 0);
  }
}

Case example_case(const char* name, const char* soil, std::vector<std::string> args) {
  Case c;
  c.name = name;
  c.soil = std::string("examples/") + soil + "/kolvat.iso";
  c.args = std::move(args);
  return c;
}

// Runs share nothing: the same cases on several threads at once give each
// its own bytes.
TEST(InMemoryReport, RunsOnSeveralThreadsAtOnceGiveTheBytesOfEachRun) {
  const std::vector<Case> cases = {
      example_case("loam-rain-table", "loam", {"1.5", "5e-6"}),
      example_case("loam-ponded-table", "loam", {"1.5", "0"}),
      example_case("sand-ponded", "sand", {"1.5", "2e-4", "2891"}),
      example_case("clay-rain-table", "clay", {"1.5", "5e-6"}),
      example_case("brooks-corey-loam-rain-table", "brooks-corey-loam", {"1.5", "5e-6"}),
      example_case("gardner-loam-ponded-table", "gardner-loam", {"1.5", "0"}),
  };
  constexpr int rounds = 2;
  std::vector<Report> reports(cases.size() * rounds);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    threads.emplace_back(
        [&reports, &cases, i] { reports[i] = report_of(cases[i % cases.size()], false); });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const Case& c = cases[i % cases.size()];
    EXPECT_TRUE(golden::describe_difference(reports[i].out, expected_output(c.name)).empty())
        << c.name;
    EXPECT_EQ(reports[i].status, 0) << c.name;
  }
}

}  // namespace
}  // namespace kolvat
