// A rain-limited row at a time a rounding error short of tw: the water to
// store exceeds by rounding what the column holds down to zsat, so the
// front is at zsat, with no bracket report and no pause.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "run/run.hpp"

namespace kolvat {
namespace {

class RowProbe : public RunReceiver {
 public:
  void summary(const Milestones& m) override { milestones = m; }
  void row(const SolutionRow& r) override { rows.push_back(r); }
  bool missing_bracket(const MissingBracket&) override {
    ++brackets;
    return true;
  }
  Milestones milestones;
  std::vector<SolutionRow> rows;
  int brackets = 0;
};

// Brooks-Corey retention (theta in closed form) with a Gardner conductivity
// of kpar 0. The water held at the start, Q3(hae, WTD), and the same water
// in the front equation, Q3(WTD, WTD - zsat), are sums of the same terms
// in opposite orders, and under a water table at 1.3 m they round apart so
// that at the time just below tw the stored water exceeds the column's.
const char* brooks_corey_soil = "1e-5 0.1 0.4 0 0 0\n1.5\n2 0.05 2.0 0.5 0.1\n3 0\n1 1.0\n";

TEST(FrontAtZsat, SingleTimeJustBeforeTwIsAtZsat) {
  const double rain = 1e-6;
  const double setim = 12166.71604997621;  // the double just below tw
  RowProbe probe;
  const RunOutcome outcome =
      run({{1.3, rain, setim}, ParameterSource::in_memory(brooks_corey_soil)}, probe);
  EXPECT_EQ(outcome.status(), RunStatus::ok);
  EXPECT_EQ(probe.brackets, 0);
  ASSERT_EQ(probe.rows.size(), 1u);
  ASSERT_LT(setim, probe.milestones.tw);
  const SolutionRow& row = probe.rows[0];
  EXPECT_EQ(row.phase, Phase::rain_limited);
  EXPECT_EQ(row.z, probe.milestones.zsat);
  EXPECT_EQ(row.z, 1.3 - 0.1);
  EXPECT_EQ(row.F, setim * rain);
  EXPECT_EQ(row.f, rain);
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped loam under light rain: row 200 falls a few units of the last
// place short of tw, and every row after it is at zsat too.
TEST(FrontAtZsat, LoamTableReachesZsatWithoutPause) {
  const auto file = std::filesystem::path(KOLVAT_SOURCE_DIR) / "examples/loam/kolvat.iso";
  RowProbe probe;
  const RunOutcome outcome =
      run({{1.0, 1e-7, std::nullopt}, ParameterSource::in_memory(file_text(file))}, probe);
  EXPECT_EQ(outcome.status(), RunStatus::ok);
  EXPECT_EQ(probe.brackets, 0);
  ASSERT_EQ(probe.rows.size(), 210u);
  const SolutionRow& row = probe.rows[199];
  EXPECT_LT(row.time, probe.milestones.tw);
  EXPECT_EQ(row.phase, Phase::rain_limited);
  EXPECT_EQ(row.z, probe.milestones.zsat);
  EXPECT_EQ(row.F, row.time * 1e-7);
  for (std::size_t k = 199; k < probe.rows.size(); ++k) EXPECT_EQ(probe.rows[k].z, 1.0);
}

// Both ends negative is still a missing bracket: a time before the start.
TEST(FrontAtZsat, NegativeTimeStillReportsTheMissingBracket) {
  RowProbe probe;
  (void)run({{1.3, 1e-6, -100.0}, ParameterSource::in_memory(brooks_corey_soil)}, probe);
  EXPECT_EQ(probe.brackets, 1);
}

}  // namespace
}  // namespace kolvat
