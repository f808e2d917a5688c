// The column's solution as values: the case of a run, the phase at a time
// at the edges of each phase, and the table's time grid.
#include "infiltration/column_solution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/soil_fixtures.hpp"

namespace kolvat {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(PondingCase, TheFirstThatApplies) {
  const SoilColumn loam(fixtures::van_genuchten_loam(), fixtures::loam_wtd);  // ksat 2.9e-6
  struct Case {
    double wtd, rain;
    PondingCase expected;
  };
  const Case cases[] = {
      {0.0, 5e-6, PondingCase::water_table_at_surface},
      {-0.0, 0.0, PondingCase::water_table_at_surface},
      {1.5, 0.0, PondingCase::ponded_from_start},
      {1.5, -0.0, PondingCase::ponded_from_start},
      {1.5, 5e-6, PondingCase::ponds_during_rain},
      {1.5, 2.9e-6, PondingCase::never_ponds},  // rain = ksat does not pond
      {1.5, 1e-7, PondingCase::never_ponds},
      {1.5, -1e-6, PondingCase::no_solution},
      {1.5, nan, PondingCase::no_solution},
      {nan, 5e-6, PondingCase::ponds_during_rain},  // a NaN zsat fails its test
  };
  for (const Case& c : cases) {
    const SoilColumn column(fixtures::van_genuchten_loam(), c.wtd);
    EXPECT_EQ(ponding_case(column, c.rain), c.expected) << c.wtd << " " << c.rain;
  }
  EXPECT_EQ(saturated_zone_depth(loam), 1.5);
}

TEST(PhaseAt, TheEdgesOfEachPhase) {
  const Milestones ponds{100.0, 40.0, 1.5, 1000.0, 0.2};
  const Milestones never_ponds{0.0, 0.0, 1.5, 1000.0, 0.2};
  struct Case {
    const Milestones& milestones;
    bool rain_limited_until_tw;
    double t;
    Phase expected;
  };
  const Case cases[] = {
      {ponds, false, 100.0, Phase::rain_limited},  // tp itself
      {ponds, false, std::nextafter(100.0, 200.0), Phase::ponded},
      {ponds, false, 1000.0 - 1e-5, Phase::saturated},  // within 1e-5 s of tw
      {ponds, false, 1000.0 - 2e-5, Phase::ponded},
      {never_ponds, true, 999.0, Phase::rain_limited},
      {never_ponds, true, 1000.0, Phase::saturated},
      {never_ponds, false, 999.0, Phase::ponded},  // ponded from the start
      {ponds, false, nan, Phase::saturated},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(phase_at(c.t, c.milestones, c.rain_limited_until_tw), c.expected) << c.t;
  }
}

TEST(TableTimes, TwoHundredStepsToTwAndTenPast) {
  for (const double tw : {62766.3269120640, 1000.0, 0.1, 0.0}) {
    const std::vector<double> times = table_times(tw);
    ASSERT_EQ(times.size(), 210u);
    const double dt = tw / 200.0 < 0.001 || tw == 0.0 ? 0.001 : tw / 200.0;
    // Each time is a running sum: dt added k times to dt.
    double t = dt;
    for (std::size_t k = 0; k < times.size(); ++k, t = t + dt) EXPECT_EQ(times[k], t) << tw;
    if (dt == tw / 200.0) {
      EXPECT_NEAR(times[199], tw, 1e-9 * tw) << tw;
    }
  }
  EXPECT_TRUE(std::isnan(table_times(nan).front()));
}

}  // namespace
}  // namespace kolvat
