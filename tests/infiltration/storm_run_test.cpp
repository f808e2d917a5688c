// A storm run against the constant-rain run it must reduce to: a storm of
// one step gives the constant rain's milestones and its rows at the table's
// times bit for bit, by either numerics, and the water balance closes at
// every row.
#include "infiltration/storm_run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "infiltration/column_solution.hpp"
#include "support/example_parameters.hpp"
#include "support/storm_checks.hpp"

namespace kolvat {
namespace {

using testing::example_parameters;
using testing::expect_storm_run_holds;
using testing::stop_text;

struct OneStepCase {
  const char* soil;
  double wtd;             // m
  double rain_over_ksat;  // the rain as a multiple of ksat
};

// Ponding during the rain (well above the capacity at zsat, so the front
// ponds before it reaches zsat), at once (sandy loam), never (the saturated
// phase's rate below the rain ponds it at tw), and a water table at the
// surface (Brooks-Corey loam at 0.1 m, below its air-entry head).
const OneStepCase one_step_cases[] = {
    {"loam", 1.5, 5.0},
    {"loam", 1.5, 0.5},
    {"sand", 1.5, 3.0},
    {"clay", 1.5, 20.0},
    {"silt-loam", 2.5, 2.0},
    {"sandy-loam", 1.5, 1e9},
    {"brooks-corey-loam", 1.5, 4.0},
    {"gardner-loam", 1.5, 4.0},
    {"brooks-corey-loam", 0.1, 3.0},
    {"loam", 0.1, 3.0},
};

void expect_one_step_reduces(const OneStepCase& c, const NumericsOptions& numerics) {
  SCOPED_TRACE(std::string(c.soil) + " wtd " + std::to_string(c.wtd) + " rain/ksat " +
               std::to_string(c.rain_over_ksat));
  const ParameterFile parameters = example_parameters(c.soil, c.wtd);
  const SoilColumn column(parameters.soil, parameters.wtd);
  const double rain = c.rain_over_ksat * column.ksat();
  const auto refuse = [](const MissingBracket&) { return false; };
  SearchResult<ColumnSolution> constant =
      solve_column(column, rain, parameters.saturated_rate, refuse, numerics);
  ASSERT_FALSE(constant.stopped());
  const ColumnSolution& solution = constant.value();
  const std::vector<double> times = solution.table_times();

  StormOptions options;
  options.output_times = times;
  const SearchResult<StormRun> storm = run_storm(column, std::get<Storm>(Storm::constant(rain)),
                                                 parameters.saturated_rate, options, numerics);
  ASSERT_FALSE(storm.stopped()) << stop_text(storm.stop());
  const StormRun& run = storm.value();
  expect_storm_run_holds(run, 0.0);

  const Milestones& m = solution.milestones();
  EXPECT_EQ(run.zsat, m.zsat);
  EXPECT_EQ(run.tw, m.tw);
  EXPECT_EQ(run.cumfw, m.cumfw);
  if (solution.ponding_case() == PondingCase::ponds_during_rain) {
    ASSERT_FALSE(run.ponding.empty());
    EXPECT_EQ(run.ponding.front().start, m.tp);
    EXPECT_EQ(run.ponding.front().shift_time, m.to);
  } else {
    for (const PondingInterval& p : run.ponding) EXPECT_GE(p.start, m.tw);
  }

  RowStart start;
  std::size_t k = 0;
  for (const StormRow& row : run.rows) {
    if (row.event != StormEvent::requested) continue;
    ASSERT_LT(k, times.size());
    const SearchResult<RowSolution> expected = solution.row_at(times[k], start, refuse);
    ASSERT_FALSE(expected.stopped());
    const RowSolution& r = expected.value();
    start = {r.z, r.ponded_time_bound};
    EXPECT_EQ(row.t, times[k]);
    EXPECT_EQ(row.phase, r.phase) << "row " << k + 1;
    EXPECT_EQ(row.F, r.F) << "row " << k + 1;
    EXPECT_EQ(row.f, r.f) << "row " << k + 1;
    EXPECT_EQ(row.z, r.z) << "row " << k + 1;
    ++k;
  }
  EXPECT_EQ(k, times.size());
}

TEST(StormOfOneStep, GivesTheConstantRainRunBitForBitUnderTheFixedRule) {
  for (const OneStepCase& c : one_step_cases) expect_one_step_reduces(c, {});
}

TEST(StormOfOneStep, GivesTheConstantRainRunBitForBitConverged) {
  for (const OneStepCase& c : one_step_cases) {
    expect_one_step_reduces(c, {Numerics::converged, 1e-10});
  }
}

}  // namespace
}  // namespace kolvat
