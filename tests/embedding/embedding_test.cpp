// The library as a program embedding it sees it: runs on several threads at
// once give the bytes of runs one after another, and the host's
// floating-point mode is its own again after a run.

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "report/report_writer.hpp"
#include "run/run.hpp"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_IX86_FP)
#include <xmmintrin.h>
#define KOLVAT_TEST_HAS_MXCSR 1
#endif

namespace kolvat {
namespace {

const std::filesystem::path examples = std::filesystem::path(KOLVAT_SOURCE_DIR) / "examples";
const std::filesystem::path golden = std::filesystem::path(KOLVAT_SOURCE_DIR) / "tests/golden";

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Case {
  std::string soil;
  RunConfig config;
};

// Every shipped soil as a rain table, a ponded table and a single time.
std::vector<Case> shipped_cases() {
  std::vector<Case> cases;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    const auto file = entry.path() / "kolvat.iso";
    if (!std::filesystem::exists(file)) continue;
    const ParameterSource source = ParameterSource::in_memory(file_text(file));
    const std::string soil = entry.path().filename().string();
    cases.push_back({soil, {{1.5, 5e-6, std::nullopt}, source}});
    cases.push_back({soil, {{1.5, 0.0, std::nullopt}, source}});
    cases.push_back({soil, {{1.5, 5e-6, 3600.0}, source}});
  }
  return cases;
}

// The report of a run that never pauses: a missing bracket ends it.
std::string report_of(const RunConfig& config) {
  RecordSink out = RecordSink::in_memory();
  ReportWriter report(out, [](RecordSink&, std::string_view) { return false; });
  (void)run(config, report);
  return out.take_captured();
}

TEST(Embedding, RunsOnSeveralThreadsGiveTheBytesOfRunsOneAfterAnother) {
  const std::vector<Case> cases = shipped_cases();
  ASSERT_GE(cases.size(), 18u * 3u);
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(report_of(c.config));

  // Each thread runs every case, starting at a different one, so that
  // different soils and phases overlap in time.
  constexpr int thread_count = 4;
  std::vector<std::vector<std::string>> reports(thread_count,
                                                std::vector<std::string>(cases.size()));
  std::vector<std::thread> threads;
  for (int k = 0; k < thread_count; ++k) {
    threads.emplace_back([&, k] {
      for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::size_t j = (i + static_cast<std::size_t>(k) * 7) % cases.size();
        reports[k][j] = report_of(cases[j].config);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int k = 0; k < thread_count; ++k) {
    for (std::size_t j = 0; j < cases.size(); ++j) {
      EXPECT_EQ(reports[k][j], expected[j]) << cases[j].soil << " on thread " << k;
    }
  }
}

// The in-process report is the executable's: the ponded tables of the
// golden outputs.
TEST(Embedding, InProcessReportIsTheExecutablesReport) {
  for (const Case& c : shipped_cases()) {
    if (c.config.arguments.rain != 0.0) continue;
    const auto expected_file = golden / "expected" / (c.soil + "-ponded-table.out");
    ASSERT_TRUE(std::filesystem::exists(expected_file)) << expected_file;
    std::string expected = file_text(expected_file);
#if defined(_WIN32)
    std::string crlf;
    for (char ch : expected) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    expected = crlf;
#endif
    EXPECT_EQ(report_of(c.config), expected) << c.soil;
  }
}

#if defined(KOLVAT_TEST_HAS_MXCSR)
// Flush-to-zero and denormals-are-zero hold during a run, as the results
// need, and the host's mode is back after it.
class ModeProbe : public RunReceiver {
 public:
  void summary(const Milestones&) override { mode_in_run = _mm_getcsr(); }
  unsigned int mode_in_run = 0;
};

TEST(Embedding, RunKeepsTheHostsFloatingPointMode) {
  const unsigned int host_mode = _mm_getcsr();
  ASSERT_EQ(host_mode & 0x8040u, 0u) << "the test expects a host without FTZ and DAZ";
  ModeProbe probe;
  const auto file = examples / "loam" / "kolvat.iso";
  const RunOutcome outcome =
      run({{1.5, 5e-6, std::nullopt}, ParameterSource::file(file.string())}, probe);
  EXPECT_EQ(outcome.status(), RunStatus::ok);
  EXPECT_EQ(probe.mode_in_run & 0x8000u, 0x8000u);  // flush-to-zero
#if !defined(_WIN32)
  EXPECT_EQ(probe.mode_in_run & 0x0040u, 0x0040u);  // denormals-are-zero
#endif
  // The mode is the control part of MXCSR; its low six bits are sticky
  // status flags that any inexact operation of the host's sets.
  constexpr unsigned int status_flags = 0x3F;
  EXPECT_EQ(_mm_getcsr() & ~status_flags, host_mode & ~status_flags);
  volatile double smallest_normal = DBL_MIN;
  const double subnormal = smallest_normal / 4.0;
  EXPECT_GT(subnormal, 0.0);
  EXPECT_LT(subnormal, DBL_MIN);
}
#endif

}  // namespace
}  // namespace kolvat
