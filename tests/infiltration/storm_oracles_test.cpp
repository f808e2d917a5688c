// The storm's physics against what it must reduce to or agree with: a storm
// above the capacity from the start is the ponded-from-the-start solution;
// an independent integration agrees within its own error; a storm below
// ksat never ponds; the depression storage keeps infiltrating after the rain
// eases. The water balance is checked in each; bad options are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "infiltration/column_solution.hpp"
#include "infiltration/front_path.hpp"
#include "infiltration/storm_run.hpp"
#include "storm_reference.hpp"
#include "support/example_parameters.hpp"
#include "support/storm_checks.hpp"

namespace kolvat {
namespace {

using testing::example_parameters;
using testing::expect_storm_run_holds;

constexpr NumericsOptions fixed_rule{};
constexpr NumericsOptions converged{Numerics::converged, 1e-10};

struct Soiled {
  ParameterFile parameters;
  SoilColumn column;
  explicit Soiled(const std::string& soil, double wtd = 1.5)
      : parameters(example_parameters(soil, wtd)), column(parameters.soil, parameters.wtd) {}
  double ksat() const { return column.ksat(); }
};

Storm storm_of(std::vector<RainStep> steps) {
  return std::get<Storm>(Storm::from_steps(steps));
}

StormRun run_of(const Soiled& s, const Storm& storm, const StormOptions& options,
                const NumericsOptions& numerics) {
  SearchResult<StormRun> run =
      run_storm(s.column, storm, s.parameters.saturated_rate, options, numerics);
  EXPECT_FALSE(run.stopped());
  if (run.stopped()) return {};
  expect_storm_run_holds(run.value(), options.depression_storage);
  return std::move(run.value());
}

std::vector<StormRow> requested_rows(const StormRun& run) {
  std::vector<StormRow> rows;
  for (const StormRow& row : run.rows) {
    if (row.event == StormEvent::requested) rows.push_back(row);
  }
  return rows;
}

std::vector<double> every(double step, double end) {
  std::vector<double> times;
  for (double t = step; t <= end; t += step) times.push_back(t);
  return times;
}

const char* const three_soils[] = {"loam", "sand", "clay"};

// Rain far above any capacity ponds the surface at once, and then the
// ponded solution's clock is the time itself, whatever the later steps'
// rain above the capacity: the rows of a rain of 0 (ponded from the start),
// bit for bit.
TEST(StormOracles, AStormAboveTheCapacityFromTheStartIsThePondedFromTheStartSolution) {
  for (const char* soil : three_soils) {
    for (const NumericsOptions& numerics : {fixed_rule, converged}) {
      SCOPED_TRACE(std::string(soil) + (numerics.numerics == Numerics::fixed ? " fixed" : " conv"));
      const Soiled s(soil);
      const auto refuse = [](const MissingBracket&) { return false; };
      SearchResult<ColumnSolution> ponded =
          solve_column(s.column, 0.0, s.parameters.saturated_rate, refuse, numerics);
      ASSERT_FALSE(ponded.stopped());
      StormOptions options;
      options.output_times = ponded.value().table_times();
      const StormRun run = run_of(
          s, storm_of({{0.0, 1e6}, {600.0, 0.05}, {1200.0, 0.01}, {1e4, 0.02}}), options, numerics);
      ASSERT_EQ(run.ponding.size(), 1u);
      EXPECT_EQ(run.ponding[0].start, 0.0);
      EXPECT_TRUE(std::isnan(run.ponding[0].end));
      EXPECT_EQ(run.tw, ponded.value().milestones().tw);
      RowStart start;
      const std::vector<StormRow> rows = requested_rows(run);
      ASSERT_EQ(rows.size(), options.output_times.size());
      for (std::size_t k = 0; k < rows.size(); ++k) {
        const SearchResult<RowSolution> expected = ponded.value().row_at(rows[k].t, start, refuse);
        ASSERT_FALSE(expected.stopped());
        start = {expected.value().z, expected.value().ponded_time_bound};
        EXPECT_EQ(rows[k].F, expected.value().F) << k;
        EXPECT_EQ(rows[k].f, expected.value().f) << k;
        EXPECT_EQ(rows[k].z, expected.value().z) << k;
        EXPECT_EQ(rows[k].phase, expected.value().phase) << k;
      }
    }
  }
}

struct ReferenceCase {
  const char* name;
  std::vector<RainStep> steps;  // rain as a multiple of ksat
  double end;                   // s
  double depression_storage;    // m
};

// Two bursts with a dry spell, and a triangle of ten steps, with and
// without depression storage: ponding, its end by the rain easing or the
// storage running dry, ponding again; a long soaking takes the sand's front
// to zsat and into the saturated phase.
const ReferenceCase reference_cases[] = {
    {"two bursts", {{0.0, 10.0}, {1800.0, 0.0}, {5400.0, 6.0}, {7200.0, 0.3}}, 12000.0, 0.0},
    {"two bursts, storage",
     {{0.0, 10.0}, {1800.0, 0.0}, {5400.0, 6.0}, {7200.0, 0.3}},
     12000.0,
     0.003},
    {"triangle, storage",
     {{0.0, 0.5},
      {600.0, 3.0},
      {1200.0, 6.0},
      {1800.0, 9.0},
      {2400.0, 12.0},
      {3000.0, 9.0},
      {3600.0, 6.0},
      {4200.0, 3.0},
      {4800.0, 0.5},
      {5400.0, 0.0}},
     9000.0,
     0.002},
    {"long soaking, storage", {{0.0, 3.0}, {9000.0, 0.5}, {14000.0, 4.0}}, 24000.0, 0.001},
};

StormOptions options_of(const ReferenceCase& c) {
  StormOptions options;
  options.depression_storage = c.depression_storage;
  options.output_times = every(150.0, c.end);
  options.end = c.end;
  return options;
}

Storm scaled(const std::vector<RainStep>& steps, double ksat) {
  std::vector<RainStep> scaled_steps = steps;
  for (RainStep& step : scaled_steps) step.rain = step.rain * ksat;
  return storm_of(scaled_steps);
}

TEST(StormOracles, AgreesWithAnIndependentIntegrationWithinItsError) {
  for (const char* soil : three_soils) {
    const Soiled s(soil);
    PathResult built = FrontPath::build(s.column, {1e-13, 4});
    ASSERT_TRUE(std::holds_alternative<FrontPath>(built));
    const FrontPath& path = std::get<FrontPath>(built);
    const double q = saturated_phase_rate(s.column, 0.0, s.parameters.saturated_rate);
    for (const ReferenceCase& c : reference_cases) {
      SCOPED_TRACE(std::string(soil) + ", " + c.name);
      const Storm storm = scaled(c.steps, s.ksat());
      const StormOptions options = options_of(c);
      const StormRun run = run_of(s, storm, options, converged);
      const testing::ReferenceIntegration reference(path, q, c.depression_storage);
      const testing::ReferenceRun coarse = reference.run(storm, options.output_times, 0.5);
      const testing::ReferenceRun fine = reference.run(storm, options.output_times, 0.25);
      double own_error = 1e-12;
      for (std::size_t k = 0; k < fine.at_times.size(); ++k) {
        own_error = std::max({own_error, std::abs(coarse.at_times[k].F - fine.at_times[k].F),
                              std::abs(coarse.at_times[k].runoff - fine.at_times[k].runoff),
                              std::abs(coarse.at_times[k].storage - fine.at_times[k].storage)});
      }
      const std::vector<StormRow> rows = requested_rows(run);
      ASSERT_EQ(rows.size(), fine.at_times.size());
      for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_NEAR(rows[k].F, fine.at_times[k].F, 4.0 * own_error) << rows[k].t;
        EXPECT_NEAR(rows[k].storage, fine.at_times[k].storage, 4.0 * own_error) << rows[k].t;
        EXPECT_NEAR(rows[k].cum_runoff, fine.at_times[k].runoff, 4.0 * own_error) << rows[k].t;
      }
      // Each start and end of ponding within a few of the integration's
      // steps.
      std::vector<double> changes;
      for (const PondingInterval& p : run.ponding) {
        changes.push_back(p.start);
        if (!std::isnan(p.end)) changes.push_back(p.end);
      }
      ASSERT_EQ(changes.size(), fine.ponding_changes.size());
      for (std::size_t k = 0; k < changes.size(); ++k) {
        EXPECT_NEAR(changes[k], fine.ponding_changes[k], 1.0) << k;
      }
    }
  }
}

// A converged storm's error estimates bound its error: at a loose tolerance
// each requested row's F and f lie within their estimate of the same run at
// a tolerance far tighter.
TEST(StormOracles, TheConvergedEstimatesBoundTheError) {
  for (const char* soil : three_soils) {
    const Soiled s(soil);
    for (const ReferenceCase& c : reference_cases) {
      SCOPED_TRACE(std::string(soil) + ", " + c.name);
      const Storm storm = scaled(c.steps, s.ksat());
      const StormOptions options = options_of(c);
      const StormRun loose = run_of(s, storm, options, {Numerics::converged, 1e-7});
      const StormRun tight = run_of(s, storm, options, {Numerics::converged, 1e-13});
      const std::vector<StormRow> a = requested_rows(loose);
      const std::vector<StormRow> b = requested_rows(tight);
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_LE(a[k].error_estimate, 1e-7) << a[k].t;
        EXPECT_LE(std::abs(a[k].F - b[k].F), a[k].error_estimate * std::abs(b[k].F)) << a[k].t;
        EXPECT_LE(std::abs(a[k].f - b[k].f), a[k].error_estimate * std::abs(b[k].f)) << a[k].t;
      }
    }
  }
}

// Leaving the steps' rows out spares their searches and changes nothing
// else: the same requested rows, events and ponding intervals, bit for bit.
TEST(StormOracles, RowsAtStepsChangeNoOtherRow) {
  for (const char* soil : three_soils) {
    for (const NumericsOptions& numerics : {fixed_rule, converged}) {
      const Soiled s(soil);
      for (const ReferenceCase& c : reference_cases) {
        SCOPED_TRACE(std::string(soil) + ", " + c.name);
        const Storm storm = scaled(c.steps, s.ksat());
        StormOptions options = options_of(c);
        const StormRun with_steps = run_of(s, storm, options, numerics);
        options.rows_at_steps = false;
        const StormRun without = run_of(s, storm, options, numerics);
        std::vector<StormRow> others;
        for (const StormRow& row : with_steps.rows) {
          if (row.event != StormEvent::step) others.push_back(row);
        }
        ASSERT_EQ(others.size(), without.rows.size());
        for (std::size_t k = 0; k < others.size(); ++k) {
          EXPECT_EQ(others[k].t, without.rows[k].t) << k;
          EXPECT_EQ(others[k].event, without.rows[k].event) << k;
          EXPECT_EQ(others[k].F, without.rows[k].F) << k;
          EXPECT_EQ(others[k].z, without.rows[k].z) << k;
          EXPECT_EQ(others[k].storage, without.rows[k].storage) << k;
          EXPECT_EQ(others[k].cum_runoff, without.rows[k].cum_runoff) << k;
        }
        ASSERT_EQ(with_steps.ponding.size(), without.ponding.size());
        EXPECT_EQ(with_steps.totals.runoff, without.totals.runoff);
      }
    }
  }
}

// A rain between ksat and the capacity at zsat cannot pond the surface
// before the front reaches zsat (the capacity there is still above it): the
// front gets there unponded, at tw = cumfw / rain, and the saturated phase's
// rate, below the rain, ponds the surface then.
TEST(StormOracles, ARainBelowTheCapacityAtZsatReachesItUnponded) {
  for (const NumericsOptions& numerics : {fixed_rule, converged}) {
    const Soiled s("brooks-corey-loam");
    const double rain = 1.05 * s.ksat();
    StormOptions options;
    options.end = 1e6;
    const StormRun run = run_of(s, storm_of({{0.0, rain}}), options, numerics);
    EXPECT_EQ(run.tw, run.cumfw / rain);
    ASSERT_EQ(run.ponding.size(), 1u);
    EXPECT_EQ(run.ponding[0].start, run.tw);
  }
}

// Rain at most ksat infiltrates whole: no ponding, no runoff, F the rain
// itself, through the saturated phase when the front reaches zsat (whose
// rate here is ksat).
TEST(StormOracles, AStormBelowKsatThroughoutNeverPonds) {
  for (const char* soil : three_soils) {
    for (const NumericsOptions& numerics : {fixed_rule, converged}) {
      SCOPED_TRACE(soil);
      Soiled s(soil);
      s.parameters.saturated_rate = {SaturatedRate::Rule::saturated_conductivity, 1.0};
      const double k = s.ksat();
      StormOptions options;
      options.depression_storage = 0.002;
      options.output_times = every(5000.0, 4e5);
      const StormRun run =
          run_of(s, storm_of({{0.0, 0.9 * k}, {3600.0, k}, {7200.0, 0.0}, {9000.0, 0.4 * k}}),
                 options, numerics);
      EXPECT_TRUE(run.ponding.empty());
      EXPECT_EQ(run.totals.runoff, 0.0);
      for (const StormRow& row : run.rows) {
        EXPECT_EQ(row.storage, 0.0) << row.t;
        EXPECT_EQ(row.cum_runoff, 0.0) << row.t;
        EXPECT_EQ(row.f, row.rain) << row.t;
        EXPECT_NE(row.phase, Phase::ponded) << row.t;
      }
    }
  }
}

// Rain that stops after ponding: with no depression storage ponding ends
// when the rain stops; with some, the water held infiltrates at capacity
// after it, ponding ends when it is gone, and the storage saves at most its
// depth from running off.
TEST(StormOracles, TheDepressionStorageInfiltratesAfterTheRainEases) {
  for (const NumericsOptions& numerics : {fixed_rule, converged}) {
    const Soiled s("loam");
    const Storm block = storm_of({{0.0, 8.0 * s.ksat()}, {3600.0, 0.0}});
    StormOptions bare;
    bare.output_times = every(60.0, 7200.0);
    StormOptions held = bare;
    held.depression_storage = 0.004;
    const StormRun without = run_of(s, block, bare, numerics);
    const StormRun with = run_of(s, block, held, numerics);
    ASSERT_EQ(without.ponding.size(), 1u);
    EXPECT_EQ(without.ponding[0].end, 3600.0);
    ASSERT_EQ(with.ponding.size(), 1u);
    const double dry = with.ponding[0].end;
    EXPECT_GT(dry, 3600.0);
    for (const StormRow& row : requested_rows(with)) {
      if (row.t > 3600.0 && row.t < dry) {
        EXPECT_GT(row.storage, 0.0) << row.t;
        EXPECT_GT(row.f, 0.0) << row.t;
        EXPECT_EQ(row.phase, Phase::ponded) << row.t;
      }
      if (row.t > dry) {
        EXPECT_EQ(row.storage, 0.0) << row.t;
        EXPECT_EQ(row.f, 0.0) << row.t;
      }
    }
    // Just before the storage runs dry, the water still held is what the
    // capacity takes in the time left.
    const double saved = without.totals.runoff - with.totals.runoff;
    EXPECT_GT(saved, 0.0);
    EXPECT_LE(saved, held.depression_storage * (1.0 + 1e-12));
    EXPECT_NEAR(with.totals.infiltration - without.totals.infiltration, saved, 1e-15);
  }
}

TEST(StormOracles, RefusesOptionsThatCannotRunWithTheirRule) {
  const Soiled s("loam");
  const Storm storm = storm_of({{0.0, 1e-5}});
  struct Bad {
    StormOptions options;
    const char* rule;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Bad cases[] = {
      {{-1e-3, {}, nan}, "the depression storage must be a finite number at least 0"},
      {{inf, {}, nan}, "the depression storage must be a finite number at least 0"},
      {{0.0, {10.0, 20.0, 15.0}, nan}, "the requested time 3 is earlier than the one before"},
      {{0.0, {nan}, nan}, "the requested time 1 must be a finite number at least 0"},
      {{0.0, {}, -1.0}, "the end must be a finite number at least 0"},
      {{0.0, {100.0}, 50.0}, "the end is before the last requested time"},
  };
  for (const Bad& c : cases) {
    const SearchResult<StormRun> run =
        run_storm(s.column, storm, s.parameters.saturated_rate, c.options);
    ASSERT_TRUE(run.stopped()) << c.rule;
    const auto* unsolved = std::get_if<UnsolvedEquations>(&run.stop());
    ASSERT_NE(unsolved, nullptr) << c.rule;
    EXPECT_EQ(unsolved->cause, c.rule);
  }
}

}  // namespace
}  // namespace kolvat
