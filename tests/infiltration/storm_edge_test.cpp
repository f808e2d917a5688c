// Storm runs on the edges of their rules: a step change exactly at tp or
// tw, a rain exactly at the capacity, a dry step while water is stored,
// depression storage huge and tiny, a water table at the surface, a tiny
// ksat under a huge rain, many alternating steps, requested times on step
// boundaries, repeated or before the first step, a storm that starts late,
// subnormal and enormous rains, the converged numerics at both ends of its
// tolerances. Each run must close its water balance at every row, keep F
// and the runoff from falling and the storage within [0, D], and hold
// finite values; some cases check more of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "infiltration/column_solution.hpp"
#include "infiltration/storm_run.hpp"
#include "support/example_parameters.hpp"
#include "support/storm_checks.hpp"

namespace kolvat {
namespace {

using testing::example_parameters;
using testing::expect_storm_run_holds;
using testing::stop_text;

constexpr NumericsOptions fixed_rule{};
constexpr NumericsOptions converged{Numerics::converged, 1e-10};
constexpr NumericsOptions loosest{Numerics::converged, 1e-3};
constexpr NumericsOptions tightest{Numerics::converged, 1e-14};
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A soil and what the cases build their storms from: its ksat and the
// milestones of a constant rain of 5 ksat, the one a storm here starts with.
struct Ground {
  ParameterFile parameters;
  SoilColumn column;
  Milestones five_ksat;
  ColumnSolution ponded_from_start;

  Ground(const std::string& soil, double wtd, double ksat_scale, const NumericsOptions& numerics)
      : parameters(scaled(example_parameters(soil, wtd), ksat_scale)),
        column(parameters.soil, parameters.wtd),
        five_ksat(solved(5.0 * column.ksat(), numerics).milestones()),
        ponded_from_start(solved(0.0, numerics)) {}
  double ksat() const { return column.ksat(); }
  // The infiltration capacity at time t of a surface ponded from 0.
  double capacity_when_ponded_from_start(double t) const {
    const auto refuse = [](const MissingBracket&) { return false; };
    return ponded_from_start.row_at(t, {}, refuse).value().f;
  }

 private:
  static ParameterFile scaled(ParameterFile p, double ksat_scale) {
    p.soil.saturated_conductivity = p.soil.saturated_conductivity * ksat_scale;
    return p;
  }
  ColumnSolution solved(double rain, const NumericsOptions& numerics) const {
    const auto refuse = [](const MissingBracket&) { return false; };
    SearchResult<ColumnSolution> s =
        solve_column(column, rain, parameters.saturated_rate, refuse, numerics);
    EXPECT_FALSE(s.stopped());
    return std::move(s.value());
  }
};

struct EdgeCase {
  const char* name;
  const char* soil;
  double wtd;         // m
  double ksat_scale;  // the soil's ksat times this
  double depression_storage;
  std::function<std::vector<RainStep>(const Ground&)> steps;  // m/s
  std::function<std::vector<double>(const Ground&)> times;    // requested, s
  double end;                                                 // s, NaN for the default
  std::vector<NumericsOptions> numerics;
  // What the case checks beyond every run's rules.
  std::function<void(const StormRun&, const Ground&)> check = {};
};

std::vector<double> hourly(const Ground&) {
  std::vector<double> t;
  for (int h = 1; h <= 6; ++h) t.push_back(3600.0 * h);
  return t;
}

bool ponds(const StormRun& run) {
  return !run.ponding.empty();
}

std::vector<RainStep> alternating(std::size_t count, double interval, double low, double high) {
  std::vector<RainStep> steps;
  steps.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    steps.push_back({interval * static_cast<double>(k), k % 2 == 0 ? high : low});
  }
  return steps;
}

const std::vector<NumericsOptions> both = {fixed_rule, converged};

const EdgeCase edge_cases[] = {
    // Converged, a step at tp may be refused (AConvergedStepAtTp... below).
    {"a step change exactly at tp",
     "loam",
     1.5,
     1.0,
     0.0,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 5.0 * g.ksat()}, {g.five_ksat.tp, 0.5 * g.ksat()}};
     },
     hourly,
     nan,
     {fixed_rule}},
    {"a heavier step exactly at tp", "loam", 1.5, 1.0, 0.002,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 5.0 * g.ksat()}, {g.five_ksat.tp, 20.0 * g.ksat()}};
     },
     hourly, nan, both},
    {"a step change exactly at tw", "sand", 1.5, 1.0, 0.0,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 5.0 * g.ksat()}, {g.five_ksat.tw, 0.5 * g.ksat()}};
     },
     [](const Ground& g) {
       return std::vector<double>{g.five_ksat.tw, 2.0 * g.five_ksat.tw};
     },
     nan, both, [](const StormRun& run, const Ground& g) { EXPECT_EQ(run.tw, g.five_ksat.tw); }},
    {"a rain exactly at the capacity at a step's start", "loam", 1.5, 1.0, 0.0,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 1e3 * g.ksat()},
                                    {1800.0, g.capacity_when_ponded_from_start(1800.0)}};
     },
     hourly, nan, both,
     [](const StormRun& run, const Ground&) {
       // The rain meets the capacity that only falls: the surface stays ponded.
       EXPECT_EQ(run.ponding.size(), 1u);
     }},
    {"a dry step while water is stored drains it at capacity", "loam", 1.5, 1.0, 0.01,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 50.0 * g.ksat()}, {1800.0, 0.0}};
     },
     hourly, 7.0 * 3600.0, both,
     [](const StormRun& run, const Ground&) {
       ASSERT_EQ(run.ponding.size(), 1u);
       EXPECT_GT(run.ponding[0].end, 1800.0);
       for (const StormRow& row : run.rows) {
         if (row.t > 1800.0 && row.t < run.ponding[0].end) {
           EXPECT_GT(row.f, 0.0) << row.t;
         }
       }
       EXPECT_EQ(run.totals.storage, 0.0);
     }},
    {"rows asked through a dry step after rain", "brooks-corey-clay", 1.5, 1.0, 0.0,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 6.0 * g.ksat()}, {3600.0, 0.0}};
     },
     [](const Ground&) {
       std::vector<double> t;
       for (int k = 1; k <= 24; ++k) t.push_back(300.0 * k);
       return t;
     },
     nan, both,
     [](const StormRun& run, const Ground&) {
       // The front stays where the rain left it.
       const double z = run.rows.back().z;
       for (const StormRow& row : run.rows) {
         if (row.t >= 3600.0) {
           EXPECT_NEAR(row.z, z, 1e-8) << row.t;
         }
       }
     }},
    {"a ponding that ends in a dry spell, the water stored gone", "clay", 1.5, 1.0, 0.004,
     [](const Ground& g) {
       return std::vector<RainStep>{
           {0.0, 12.0 * g.ksat()}, {1800.0, 0.5 * g.ksat()}, {5400.0, 0.0}};
     },
     hourly, 21600.0, both,
     [](const StormRun& run, const Ground&) {
       ASSERT_EQ(run.ponding.size(), 1u);
       EXPECT_GT(run.ponding[0].end, 5400.0);
       EXPECT_LT(run.rows.back().z, 0.5);  // not at zsat (1.5 m)
     }},
    {"a huge depression storage never runs off", "clay", 1.5, 1.0, 1e3,
     [](const Ground& g) {
       return std::vector<RainStep>{
           {0.0, 100.0 * g.ksat()}, {7200.0, 0.0}, {9000.0, 500.0 * g.ksat()}};
     },
     hourly, nan, both,
     [](const StormRun& run, const Ground&) {
       for (const StormRow& row : run.rows) EXPECT_EQ(row.cum_runoff, 0.0) << row.t;
       EXPECT_GT(run.totals.storage, 0.0);
     }},
    {"a tiny depression storage", "loam", 1.5, 1.0, 1e-12,
     [](const Ground& g) {
       return std::vector<RainStep>{
           {0.0, 10.0 * g.ksat()}, {1800.0, 0.0}, {3600.0, 8.0 * g.ksat()}};
     },
     hourly, nan, both,
     [](const StormRun& run, const Ground&) {
       EXPECT_EQ(run.ponding.size(), 2u);
       EXPECT_GT(run.totals.runoff, 0.0);
     }},
    {"a water table at the surface", "brooks-corey-loam", 0.1, 1.0, 0.001,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 3.0 * g.ksat()}, {1800.0, 0.0}, {3600.0, 0.5 * g.ksat()}};
     },
     hourly, nan, both,
     [](const StormRun& run, const Ground&) {
       EXPECT_LE(run.zsat, 0.0);
       EXPECT_EQ(run.tw, 0.0);
     }},
    // A step's row holds F and the runoff as the saturated phase gives them;
    // the ponding's end at the same time must not take F below it by the
    // rounding of the rain less the runoff: F never falls here, not even by
    // a unit in the last place.
    {"dry steps ending the ponding of a saturated column", "brooks-corey-clay", 0.3, 1.0, 0.0,
     [](const Ground&) {
       const double mm_h = 1e-3 / 3600.0;
       return std::vector<RainStep>{{0.0, 20 * mm_h},   {300.0, 40 * mm_h},  {360.0, 0.0},
                                    {420.0, 20 * mm_h}, {480.0, 150 * mm_h}, {780.0, 0.0},
                                    {840.0, 40 * mm_h}, {2640.0, 0.0}};
     },
     hourly, nan, both,
     [](const StormRun& run, const Ground&) {
       for (std::size_t k = 1; k < run.rows.size(); ++k) {
         EXPECT_GE(run.rows[k].F, run.rows[k - 1].F) << "t = " << run.rows[k].t;
       }
     }},
    {"a water table at the surface, at depth 0", "loam", 0.0, 1.0, 0.0,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 3.0 * g.ksat()}, {1800.0, 0.5 * g.ksat()}};
     },
     hourly, nan, both},
    {"a tiny ksat under a huge rain",
     "loam",
     1.5,
     1e-9,
     0.0,
     [](const Ground&) {
       return std::vector<RainStep>{{0.0, 0.1}, {600.0, 0.0}, {1200.0, 0.05}};
     },
     hourly,
     nan,
     {fixed_rule},
     [](const StormRun& run, const Ground&) {
       ASSERT_FALSE(run.ponding.empty());
       EXPECT_LT(run.ponding[0].start, 1e-3);
       EXPECT_GT(run.totals.runoff, 0.99 * run.totals.rain);
     }},
    {"many alternating steps", "loam", 1.5, 1.0, 0.0005,
     [](const Ground& g) { return alternating(100000, 300.0, 0.2 * g.ksat(), 6.0 * g.ksat()); },
     [](const Ground&) {
       return std::vector<double>{1e5, 1e6, 2.9e7};
     },
     nan, both, [](const StormRun& run, const Ground&) { EXPECT_GT(run.ponding.size(), 100u); }},
    // Every burst ponds and its storage fills within seconds, near the
    // surface, where the converged path and its check differ by 2e-10
    // whatever the tolerance: converged at 1e-8.
    {"many alternating steps over a deep water table, each burst ponding",
     "loam",
     20.0,
     1.0,
     0.0005,
     [](const Ground& g) { return alternating(100000, 300.0, 0.0, 30.0 * g.ksat()); },
     [](const Ground&) {
       return std::vector<double>{1e5, 1e6, 2.9e7};
     },
     nan,
     {fixed_rule, NumericsOptions{Numerics::converged, 1e-8}},
     [](const StormRun& run, const Ground&) {
       EXPECT_GT(run.ponding.size(), 5000u);
       for (std::size_t k = 1; k < run.ponding.size(); ++k) {
         EXPECT_GT(run.ponding[k].start, run.ponding[k - 1].end);
       }
     }},
    {"requested times on step boundaries, repeated, and before the first step", "loam", 1.5, 1.0,
     0.001,
     [](const Ground& g) {
       return std::vector<RainStep>{
           {600.0, 8.0 * g.ksat()}, {1800.0, 0.0}, {3600.0, 8.0 * g.ksat()}};
     },
     [](const Ground&) {
       return std::vector<double>{0.0, 0.0, 300.0, 600.0, 600.0, 1800.0, 1800.0, 3600.0, 7200.0};
     },
     nan, both,
     [](const StormRun& run, const Ground&) {
       int requested = 0;
       for (const StormRow& row : run.rows) {
         if (row.event != StormEvent::requested) continue;
         ++requested;
         if (row.t <= 600.0) {
           EXPECT_EQ(row.F, 0.0) << row.t;
         }
       }
       EXPECT_EQ(requested, 9);
       EXPECT_EQ(run.rows.back().t, 7200.0);
     }},
    {"a requested time repeated while the surface water fills", "brooks-corey-clay", 1.5, 1.0,
     0.004,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 12.0 * g.ksat()}, {1800.0, 0.5 * g.ksat()}};
     },
     [](const Ground&) {
       return std::vector<double>{900.0, 1800.0, 1800.0, 3600.0};
     },
     nan, both,
     [](const StormRun& run, const Ground&) {
       const StormRow* first = nullptr;
       for (const StormRow& row : run.rows) {
         if (row.event != StormEvent::requested || row.t != 1800.0) continue;
         if (first == nullptr) {
           first = &row;
           EXPECT_GT(row.storage, 0.0);
         } else {
           EXPECT_EQ(row.F, first->F);
           EXPECT_EQ(row.z, first->z);
         }
       }
     }},
    {"a late storm whose stored water drains", "loam", 1.5, 1.0, 0.003,
     [](const Ground& g) {
       return std::vector<RainStep>{{3.0e7, 20.0 * g.ksat()}, {3.0e7 + 1800.0, 0.0}};
     },
     [](const Ground&) {
       return std::vector<double>{3.0e7 + 900.0, 3.0e7 + 3600.0};
     },
     3.0e7 + 7200.0, both,
     [](const StormRun& run, const Ground&) {
       ASSERT_EQ(run.ponding.size(), 1u);
       EXPECT_GT(run.ponding[0].end, 3.0e7 + 1800.0);
     }},
    {"a storm whose first step starts late", "sand", 1.5, 1.0, 0.0,
     [](const Ground& g) {
       return std::vector<RainStep>{{86400.0, 5.0 * g.ksat()}};
     },
     [](const Ground&) {
       return std::vector<double>{3600.0, 86400.0, 90000.0};
     },
     nan, both,
     [](const StormRun& run, const Ground& g) {
       ASSERT_FALSE(run.ponding.empty());
       // The soil stays as it was until the rain begins: then it ponds as
       // a constant rain does, tp later.
       EXPECT_NEAR(run.ponding[0].start, 86400.0 + g.five_ksat.tp, 1e-6 * g.five_ksat.tp);
     }},
    {"a late storm whose front reaches zsat unponded", "brooks-corey-loam", 1.5, 1.0, 0.0,
     [](const Ground& g) {
       return std::vector<RainStep>{{3.1e7, 1.05 * g.ksat()}};
     },
     [](const Ground&) {
       return std::vector<double>{3.2e7, 3.3e7};
     },
     3.4e7, both, [](const StormRun& run, const Ground&) { EXPECT_GT(run.tw, 3.1e7); }},
    {"subnormal rains", "loam", 1.5, 1.0, 0.0,
     [](const Ground&) {
       return std::vector<RainStep>{{0.0, 5e-324}, {3600.0, 1e-310}, {7200.0, 0.0}};
     },
     hourly, nan, both,
     [](const StormRun& run, const Ground&) {
       EXPECT_FALSE(ponds(run));
       EXPECT_EQ(run.totals.runoff, 0.0);
     }},
    {"an enormous rain",
     "loam",
     1.5,
     1.0,
     0.01,
     [](const Ground&) {
       return std::vector<RainStep>{{0.0, 1e3}, {3600.0, 0.0}};
     },
     hourly,
     nan,
     {fixed_rule},
     [](const StormRun& run, const Ground&) {
       ASSERT_FALSE(run.ponding.empty());
       EXPECT_EQ(run.ponding[0].start, 0.0);
     }},
    {"the converged numerics at both ends of their tolerances",
     "silt-loam",
     1.5,
     1.0,
     0.002,
     [](const Ground& g) {
       return std::vector<RainStep>{{0.0, 10.0 * g.ksat()},
                                    {1800.0, 0.0},
                                    {5400.0, 6.0 * g.ksat()},
                                    {7200.0, 0.3 * g.ksat()}};
     },
     hourly,
     1e6,
     {loosest, tightest}},
};

std::string numerics_name(const NumericsOptions& n) {
  char text[32];
  std::snprintf(text, sizeof text, "converged %g", n.tolerance);
  return n.numerics == Numerics::fixed ? "fixed" : text;
}

// Finite but for the capacity of a surface ponded at z = 0, which is
// infinite.
void expect_finite(const StormRow& row) {
  if (!(row.phase == Phase::ponded && row.z == 0.0)) {
    EXPECT_TRUE(std::isfinite(row.f)) << "the rate at t = " << row.t;
  }
  for (const double v : {row.t, row.rain, row.F, row.storage, row.runoff, row.cum_runoff,
                         row.cum_rain, row.z, row.error_estimate}) {
    EXPECT_TRUE(std::isfinite(v)) << "a value of the row at t = " << row.t;
  }
}

void expect_finite(const StormRun& run) {
  for (const StormRow& row : run.rows) expect_finite(row);
}

void expect_case_holds(const EdgeCase& c, const NumericsOptions& numerics) {
  SCOPED_TRACE(std::string(c.name) + ", " + numerics_name(numerics));
  const Ground g(c.soil, c.wtd, c.ksat_scale, numerics);
  const Storm storm = std::get<Storm>(Storm::from_steps(c.steps(g)));
  StormOptions options;
  options.depression_storage = c.depression_storage;
  options.output_times = c.times(g);
  options.end = c.end;
  const SearchResult<StormRun> run =
      run_storm(g.column, storm, g.parameters.saturated_rate, options, numerics);
  ASSERT_FALSE(run.stopped()) << stop_text(run.stop());
  expect_storm_run_holds(run.value(), c.depression_storage);
  expect_finite(run.value());
  if (c.check) c.check(run.value(), g);
}

TEST(StormEdges, EachCaseKeepsTheRunsRules) {
  for (const EdgeCase& c : edge_cases) {
    for (const NumericsOptions& numerics : c.numerics) expect_case_holds(c, numerics);
  }
}

// A step exactly at tp ponds the surface, by the converged numerics' check
// path, for an instant that the reported path does not have (or the other
// way round): the run may solve, keeping the rules, or refuse with the rule
// that says so and the tolerance as given, never a wrong estimate.
TEST(StormEdges, AConvergedStepAtTpSolvesOrRefusesWithTheEventsRule) {
  for (const double tolerance : {1e-10, 1e-6}) {
    const NumericsOptions numerics{Numerics::converged, tolerance};
    const Ground g("loam", 1.5, 1.0, numerics);
    const Storm storm = std::get<Storm>(
        Storm::from_steps({{0.0, 5.0 * g.ksat()}, {g.five_ksat.tp, 0.5 * g.ksat()}}));
    StormOptions options;
    options.output_times = hourly(g);
    const SearchResult<StormRun> run =
        run_storm(g.column, storm, g.parameters.saturated_rate, options, numerics);
    if (!run.stopped()) {
      expect_storm_run_holds(run.value(), 0.0);
      continue;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%g", tolerance);
    EXPECT_EQ(stop_text(run.stop()),
              "the storm's events differ between the solution and its check at the tolerance " +
                  std::string(text) + " (an event nearer another than the tolerance resolves)");
  }
}

}  // namespace
}  // namespace kolvat
