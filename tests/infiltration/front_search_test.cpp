// The front-depth searches of a run: each solves its equation between its
// ends, asks its handler only about ends that do not bracket a root, and
// gives the search's result, the rate of a ponded row included.
#include "infiltration/front_search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "support/soil_fixtures.hpp"

namespace kolvat {
namespace {

// A handler that counts its calls, keeps the ends it saw and gives `answer`.
struct CountingHandler {
  BracketDecision answer = BracketDecision::give_up();
  int calls = 0;
  SearchEnds ends{};

  MissingBracketHandler handler() {
    return [this](const SearchEnds& e) {
      ++calls;
      ends = e;
      return answer;
    };
  }
};

const SoilColumn loam(fixtures::van_genuchten_loam(), fixtures::loam_wtd);
const InfiltrationModel loam_model(loam, 1.5, std::nullopt);

TEST(FrontSearch, EachSearchSolvesItsEquation) {
  CountingHandler never;
  const auto ponding = search_ponding_depth(loam, 5e-6, never.handler());
  const FrontEquationValue at_ponding = gtp(loam, 5e-6, ponding.root);
  EXPECT_LT(std::abs(at_ponding.f), 1e-8 * std::abs(at_ponding.df));

  const auto before = search_front_for_infiltration(loam_model, 0.05, 0.0, never.handler());
  const FrontEquationValue at_before = gfz(loam_model, 0.05, before.root);
  EXPECT_LT(std::abs(at_before.f), 1e-8 * std::abs(at_before.df));

  const auto after = search_front_after_ponding(loam_model, 6354.7, 0.0, never.handler());
  const PondedEquationValue at_after = gfsvc(loam_model, 6354.7, after.root);
  EXPECT_LT(std::abs(at_after.f), 1e-8 * std::abs(at_after.df));

  for (const SearchEnd end : {ponding.end, before.end, after.end}) {
    EXPECT_EQ(end, SearchEnd::converged);
  }
  EXPECT_EQ(never.calls, 0);
}

// The rate of a ponded row is the capacity at the search's last evaluation,
// which is not the capacity at the root.
TEST(FrontSearch, AfterPondingTheRateIsFromTheLastEvaluation) {
  CountingHandler never;
  const auto search = search_front_after_ponding(loam_model, 6354.7, 0.0, never.handler());
  const double before_last_step = search.root + search.last_step;
  EXPECT_EQ(search.last.finf, gfsvc(loam_model, 6354.7, before_last_step).finf);
  // Shifted time 0: the surface is the root, and the last evaluation is at zsat.
  const auto at_start = search_front_after_ponding(loam_model, 0.0, 0.0, never.handler());
  EXPECT_EQ(at_start.root, 0.0);
  EXPECT_EQ(at_start.last.finf, gfsvc(loam_model, 0.0, 1.5).finf);
}

// Without curves gfz is f = cumf - ths z: with cumf = 1 and ths = 0.4 it is
// positive at both ends 0 and zsat = 1, with cumf = -1 negative at both.
Soil bare_soil() {
  Soil p;
  p.saturated_water_content = 0.4;
  p.saturated_conductivity = 1e-6;
  return p;
}
const InfiltrationModel bare_model(SoilColumn(bare_soil(), 2.0), 1.0, std::nullopt);

// More water than the column holds down to zsat: positive at both ends,
// the front is at zsat and nobody is asked.
TEST(FrontSearch, WaterBeyondTheColumnPutsTheFrontAtZsat) {
  CountingHandler never;
  const auto search = search_front_for_infiltration(bare_model, 1.0, 0.0, never.handler());
  EXPECT_EQ(never.calls, 0);
  EXPECT_EQ(search.end, SearchEnd::accepted);
  EXPECT_FALSE(search.bracketed);
  EXPECT_EQ(search.root, 1.0);
}

// A negative infiltration is negative at both ends: the handler is asked.
TEST(FrontSearch, MissingBracketAsksTheHandlerOnceWithTheEnds) {
  CountingHandler on;
  on.answer = BracketDecision::search_anyway();
  const auto searched = search_front_for_infiltration(bare_model, -1.0, 0.0, on.handler());
  EXPECT_EQ(on.calls, 1);
  EXPECT_EQ(on.ends.x1, 0.0);
  EXPECT_EQ(on.ends.x2, 1.0);
  EXPECT_EQ(on.ends.fl, -1.0);
  EXPECT_EQ(on.ends.fh, -1.0 - 0.4);
  EXPECT_FALSE(searched.bracketed);
  EXPECT_NEAR(searched.root, 1.0, 1e-7);  // bisection towards the end nearest the root

  CountingHandler off;
  const auto stopped = search_front_for_infiltration(bare_model, -1.0, 0.0, off.handler());
  EXPECT_EQ(off.calls, 1);
  EXPECT_EQ(stopped.end, SearchEnd::stopped);
}

TEST(FrontSearch, NaNInfiltrationDoesNotConverge) {
  CountingHandler never;
  const auto search = search_front_for_infiltration(
      bare_model, std::numeric_limits<double>::quiet_NaN(), 0.0, never.handler());
  EXPECT_EQ(never.calls, 0);
  EXPECT_EQ(search.end, SearchEnd::not_converged);
  EXPECT_EQ(search.iterations, root_iteration_limit);
  EXPECT_TRUE(std::isnan(search.last_step));
}

}  // namespace
}  // namespace kolvat
