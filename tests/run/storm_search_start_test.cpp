// A storm's searches start where the front has reached, with a target the
// balance computed: F or the ponded clock may fall short of the value at
// that depth by a few roundings. The front then stays there; no search may
// report ends that bracket nothing. Each case below stopped so under the
// fixed rule before (found by kolvat-batch over the shipped soils).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "infiltration/storm_run.hpp"
#include "support/example_parameters.hpp"

namespace kolvat {
namespace {

Storm two_bursts() {
  return std::get<Storm>(
      Storm::from_steps({{0.0, 2e-5}, {900.0, 0.0}, {3600.0, 3e-5}, {4500.0, 0.0}}));
}

TEST(StormSearchStart, NoSearchStopsWhereTheFrontHasNotMoved) {
  struct Case {
    const char* soil;
    double wtd;
    double depression_storage;
  };
  const Case cases[] = {
      {"clay-loam", 1.0, 0.002},
      {"sandy-clay-loam", 0.5, 0.002},
      {"silty-clay-loam", 0.5, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soil);
    const ParameterFile parameters = testing::example_parameters(c.soil, c.wtd);
    StormOptions options;
    options.depression_storage = c.depression_storage;
    options.end = 7200.0;
    std::vector<MissingBracket> asked;
    const SearchResult<StormRun> run =
        run_storm(SoilColumn(parameters.soil, parameters.wtd), two_bursts(),
                  parameters.saturated_rate, options, {}, [&asked](const MissingBracket& ends) {
                    asked.push_back(ends);
                    return false;
                  });
    EXPECT_FALSE(run.stopped());
    EXPECT_TRUE(asked.empty());
  }
}

}  // namespace
}  // namespace kolvat
