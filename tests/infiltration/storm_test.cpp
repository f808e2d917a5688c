// A storm's steps: each rule of a storm refused with its step, and the rain
// at a time taken from the step that holds it.
#include "infiltration/storm.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kolvat {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct BadSteps {
  const char* name;
  std::vector<RainStep> steps;
  std::size_t step;
  const char* rule;
};

TEST(Storm, RefusesEachBrokenRuleAtItsStep) {
  const BadSteps cases[] = {
      {"empty", {}, 0, "a storm needs at least one step"},
      {"negative start", {{-1.0, 1e-6}}, 0, "the start time is negative"},
      {"NaN start", {{0.0, 1e-6}, {nan, 1e-6}}, 1, "the start time is not a finite number"},
      {"same start",
       {{0.0, 1e-6}, {60.0, 0.0}, {60.0, 1e-6}},
       2,
       "the start time is not later than the step before"},
      {"earlier start",
       {{60.0, 1e-6}, {30.0, 1e-6}},
       1,
       "the start time is not later than the step before"},
      {"negative rain", {{0.0, 1e-6}, {60.0, -1e-9}}, 1, "the rain is negative"},
      {"infinite rain", {{0.0, inf}}, 0, "the rain is not a finite number"},
  };
  for (const auto& c : cases) {
    auto result = Storm::from_steps(c.steps);
    ASSERT_TRUE(std::holds_alternative<StormError>(result)) << c.name;
    EXPECT_EQ(std::get<StormError>(result).step, c.step) << c.name;
    EXPECT_EQ(std::get<StormError>(result).rule, c.rule) << c.name;
  }
}

TEST(Storm, RainAtATimeIsThatOfTheStepHoldingIt) {
  auto storm = std::get<Storm>(Storm::from_steps({{60.0, 2e-6}, {120.0, 0.0}, {180.0, 5e-6}}));
  EXPECT_EQ(storm.rain_at(0.0), 0.0);  // before the first step: dry
  EXPECT_EQ(storm.rain_at(60.0), 2e-6);
  EXPECT_EQ(storm.rain_at(119.999), 2e-6);
  EXPECT_EQ(storm.rain_at(120.0), 0.0);
  EXPECT_EQ(storm.rain_at(1e9), 5e-6);  // the last step rains for ever
}

TEST(Storm, RegularStepsStartAtMultiplesOfTheInterval) {
  const double rains[] = {1e-6, 0.0, 3e-6};
  auto storm = std::get<Storm>(Storm::regular(300.0, rains));
  ASSERT_EQ(storm.steps().size(), 3u);
  EXPECT_EQ(storm.steps()[2].start, 600.0);
  EXPECT_EQ(storm.steps()[2].rain, 3e-6);
  EXPECT_TRUE(std::holds_alternative<StormError>(Storm::regular(0.0, rains)));
  EXPECT_TRUE(std::holds_alternative<StormError>(Storm::regular(nan, rains)));
}

TEST(Storm, ConstantRainIsOneStepFromZero) {
  auto storm = std::get<Storm>(Storm::constant(5e-6));
  ASSERT_EQ(storm.steps().size(), 1u);
  EXPECT_EQ(storm.steps()[0].start, 0.0);
  EXPECT_EQ(storm.steps()[0].rain, 5e-6);
  // Rain 0 of a constant-rain run means ponded from the start, which is not
  // a storm's dry step: refused here rather than silently made dry.
  EXPECT_TRUE(std::holds_alternative<StormError>(Storm::constant(0.0)));
}

}  // namespace
}  // namespace kolvat
