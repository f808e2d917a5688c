// The front-depth searches of a run: each solves its equation between its
// ends, asks its handler only about ends that do not bracket a root, and
// gives the search's result, the rate of a ponded row included.
#include "infiltration/front_search.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "support/soil_fixtures.hpp"

namespace kolvat {
namespace {

// A handler that counts its calls, keeps the bracket it was shown and gives
// `answer`.
struct CountingHandler {
  bool answer = false;
  int calls = 0;
  MissingBracket bracket{};

  MissingBracketHandler handler() {
    return [this](const MissingBracket& b) {
      ++calls;
      bracket = b;
      return answer;
    };
  }
};

const SoilColumn loam(fixtures::van_genuchten_loam(), fixtures::loam_wtd);
const InfiltrationModel loam_model(loam, 1.5, std::nullopt);

TEST(FrontSearch, EachSearchSolvesItsEquation) {
  CountingHandler never;
  const auto ponding = search_ponding_depth(loam, 5e-6, never.handler());
  ASSERT_FALSE(ponding.stopped());
  const FrontEquationValue at_ponding = ponding_equation(loam, 5e-6, ponding.value());
  EXPECT_LT(std::abs(at_ponding.f), 1e-8 * std::abs(at_ponding.df));

  const auto before = search_front_for_infiltration(loam_model, 0.05, 0.0, never.handler());
  ASSERT_FALSE(before.stopped());
  const FrontEquationValue at_before = infiltration_equation(loam_model, 0.05, before.value());
  EXPECT_LT(std::abs(at_before.f), 1e-8 * std::abs(at_before.df));

  const auto after = search_front_after_ponding(loam_model, 6354.7, 0.0, never.handler());
  ASSERT_FALSE(after.stopped());
  const PondedEquationValue at_after = ponded_time_equation(loam_model, 6354.7, after.value().z);
  EXPECT_LT(std::abs(at_after.f), 1e-8 * std::abs(at_after.df));
  EXPECT_EQ(never.calls, 0);
}

// The rate of a ponded row is the capacity at the search's last evaluation,
// which is not the capacity at the root: the point before the last step.
TEST(FrontSearch, AfterPondingTheRateIsFromTheLastEvaluation) {
  CountingHandler never;
  const auto front = search_front_after_ponding(loam_model, 6354.7, 0.0, never.handler());
  const auto search = safeguarded_newton(
      [](double z) { return ponded_time_equation(loam_model, 6354.7, z); }, 0.0, 1.5,
      [](const SearchEnds&) { return BracketDecision::give_up(); }, front_search_options);
  ASSERT_FALSE(front.stopped());
  EXPECT_EQ(front.value().z, search.root);
  const double before_last_step = search.root + search.last_step;
  EXPECT_EQ(front.value().finf, ponded_time_equation(loam_model, 6354.7, before_last_step).finf);
  EXPECT_NE(front.value().finf, ponded_time_equation(loam_model, 6354.7, search.root).finf);
  // Shifted time 0: the surface is the root, and the last evaluation is at zsat.
  const auto at_start = search_front_after_ponding(loam_model, 0.0, 0.0, never.handler());
  EXPECT_EQ(at_start.value().z, 0.0);
  EXPECT_EQ(at_start.value().finf, ponded_time_equation(loam_model, 0.0, 1.5).finf);
}

// A ponded search's bound on the time computed at its root holds it from
// above, and the next row's search starting there with the bound gives the
// same bits while sparing the evaluation at its lower end; a bound the
// shifted time does not exceed (an equal time) is not used, and the search
// ends as it would without it.
TEST(FrontSearch, ThePreviousRowsBoundSparesTheLowerEndAndChangesNoBit) {
  CountingHandler never;
  double depth = 0.0;
  double bound = std::numeric_limits<double>::quiet_NaN();
  int certified = 0;
  for (const double shifted_time : {600.0, 1200.0, 4000.0, 4000.5, 9000.0, 20000.0}) {
    const auto plain = search_front_after_ponding(loam_model, shifted_time, depth, never.handler());
    const auto spared =
        search_front_after_ponding(loam_model, shifted_time, depth, never.handler(), bound);
    ASSERT_FALSE(plain.stopped());
    ASSERT_FALSE(spared.stopped());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(plain.value().z),
              std::bit_cast<std::uint64_t>(spared.value().z))
        << shifted_time;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(plain.value().finf),
              std::bit_cast<std::uint64_t>(spared.value().finf))
        << shifted_time;
    if (shifted_time > bound) ++certified;
    depth = spared.value().z;
    bound = spared.value().time_bound;
    ASSERT_TRUE(std::isfinite(bound));
    // The time computed at the root is below the bound, which is within a
    // small part of a time step of it.
    const double at_root = shifted_time - ponded_time_equation(loam_model, shifted_time, depth).f;
    EXPECT_LE(at_root, bound);
    EXPECT_LT(bound - shifted_time, 1e-5 * shifted_time);
  }
  EXPECT_EQ(certified, 5);  // every row after the first
  // The same time again: the bound decides nothing; both searches end alike.
  const double again = 20000.0;
  const auto plain = search_front_after_ponding(loam_model, again, depth, never.handler());
  const auto spared = search_front_after_ponding(loam_model, again, depth, never.handler(), bound);
  ASSERT_EQ(plain.stopped(), spared.stopped());
  if (!plain.stopped()) {
    EXPECT_EQ(plain.value().z, spared.value().z);
  }
}

// Without curves the infiltration equation is f = cumf - ths z: with cumf = 1 and ths = 0.4 it is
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
  ASSERT_FALSE(search.stopped());
  EXPECT_EQ(search.value(), 1.0);
}

// A negative infiltration is negative at both ends: the handler is shown the
// ends and the incoming estimate once, and stopped, the search gives them.
TEST(FrontSearch, MissingBracketAsksTheHandlerOnceWithTheEnds) {
  CountingHandler on;
  on.answer = true;
  const auto searched = search_front_for_infiltration(bare_model, -1.0, 0.25, on.handler());
  EXPECT_EQ(on.calls, 1);
  EXPECT_EQ(on.bracket.x1, 0.25);
  EXPECT_EQ(on.bracket.x2, 1.0);
  EXPECT_EQ(on.bracket.incoming_root, 0.25);
  ASSERT_FALSE(searched.stopped());
  EXPECT_NEAR(searched.value(), 1.0, 1e-7);  // bisection towards the end nearest the root

  CountingHandler off;
  const auto stopped = search_front_for_infiltration(bare_model, -1.0, 0.25, off.handler());
  EXPECT_EQ(off.calls, 1);
  ASSERT_TRUE(stopped.stopped());
  const auto* bracket = std::get_if<MissingBracket>(&stopped.stop());
  ASSERT_NE(bracket, nullptr);
  EXPECT_EQ(bracket->x1, 0.25);
  EXPECT_EQ(bracket->x2, 1.0);
  EXPECT_EQ(bracket->incoming_root, 0.25);
  // The ponding search's estimate is the water-table depth itself: under a
  // negative depth, and a rain just above ksat, its residual is negative at
  // both ends 0 and |WTD|.
  Soil gardner = bare_soil();
  gardner.conductivity = GardnerExponential{1.0};
  CountingHandler ponding;
  const auto at_ponding =
      search_ponding_depth(SoilColumn(gardner, -2.0), 1.01e-6, ponding.handler());
  EXPECT_EQ(ponding.bracket.x2, 2.0);
  EXPECT_EQ(ponding.bracket.incoming_root, -2.0);
  EXPECT_TRUE(at_ponding.stopped());
}

TEST(FrontSearch, NaNInfiltrationDoesNotConverge) {
  CountingHandler never;
  const auto search = search_front_for_infiltration(
      bare_model, std::numeric_limits<double>::quiet_NaN(), 0.0, never.handler());
  EXPECT_EQ(never.calls, 0);
  ASSERT_TRUE(search.stopped());
  const auto* nonconvergence = std::get_if<NonConvergence>(&search.stop());
  ASSERT_NE(nonconvergence, nullptr);
  EXPECT_EQ(nonconvergence->iterations, front_search_options.iteration_limit);
  EXPECT_TRUE(std::isnan(nonconvergence->last_step));
}

}  // namespace
}  // namespace kolvat
