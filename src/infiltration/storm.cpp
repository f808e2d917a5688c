/*
 * Builds a storm from a list of steps and looks up its rain at a time. The regular and constant
 * builders check their own arguments, then pass their steps to from_steps, which checks the list
 * before a Storm is constructed. The strictly rising starts it enforces are what the binary search
 * in rain_at relies on.
 */
#include "infiltration/storm.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace kolvat {

namespace {

std::optional<std::string> step_error(const RainStep& step, const RainStep* before) {
  // Tested first because NaN would pass the sign test below.
  if (!std::isfinite(step.start)) return "the start time is not a finite number";
  if (step.start < 0.0) return "the start time is negative";
  if (before != nullptr && !(step.start > before->start)) {
    return "the start time is not later than the step before";
  }
  if (!std::isfinite(step.rain)) return "the rain is not a finite number";
  if (step.rain < 0.0) return "the rain is negative";
  return std::nullopt;
}

}  // namespace

StormResult Storm::from_steps(std::vector<RainStep> steps) {
  if (steps.empty()) return StormError{0, "a storm needs at least one step"};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const RainStep* before = i == 0 ? nullptr : &steps[i - 1];
    if (auto rule = step_error(steps[i], before)) return StormError{i, std::move(*rule)};
  }
  return Storm(std::move(steps));
}

StormResult Storm::regular(double interval, std::span<const double> rains) {
  if (!(std::isfinite(interval) && interval > 0.0)) {
    return StormError{0, "the interval is not a finite positive number"};
  }
  std::vector<RainStep> steps;
  steps.reserve(rains.size());
  for (std::size_t i = 0; i < rains.size(); ++i) {
    // Multiplying keeps rounding from accumulating over the steps; a product that overflows to
    // infinity is refused by from_steps, as is an empty list.
    steps.push_back({static_cast<double>(i) * interval, rains[i]});
  }
  return from_steps(std::move(steps));
}

StormResult Storm::constant(double rain) {
  if (!(std::isfinite(rain) && rain > 0.0)) {
    return StormError{0, "a constant rain must be a finite positive number"};
  }
  return from_steps({{0.0, rain}});
}

double Storm::rain_at(double t) const {
  // Finds the first step starting after t: with starts 0 and 600, t = 600 gives the end, so the
  // step before it, at 600, applies.
  auto after =
      std::upper_bound(steps_.begin(), steps_.end(), t,
                       [](double time, const RainStep& step) { return time < step.start; });
  if (after == steps_.begin()) return 0.0;
  return std::prev(after)->rain;
}

}  // namespace kolvat
