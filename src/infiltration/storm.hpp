#pragma once
// A storm: rain that varies in time, as steps of constant intensity.
//
// Step i rains steps[i].rain (m/s) from steps[i].start (s) until the next
// step's start; the last step rains for ever (a run ends at its own end).
// Before the first step's start no rain falls. Unlike the rain of a
// constant-rain run, where 0 means a surface ponded from the start, a
// step's rain of 0 is a dry spell.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kolvat {

struct RainStep {
  double start;  // s
  double rain;   // m/s
};

// Why a list of steps is not a storm: the step (from 0) and the rule it
// breaks, in words a diagnostic can show.
struct StormError {
  std::size_t step;
  std::string rule;
};

class Storm;
using StormResult = std::variant<Storm, StormError>;

class Storm {
 public:
  // At least one step; every start finite, at least 0 and later than the
  // one before; every rain finite and at least 0.
  static StormResult from_steps(std::vector<RainStep> steps);
  // One step of `interval` (s, finite and positive) per intensity, from 0:
  // step i starts at i * interval, rounded once.
  static StormResult regular(double interval, std::span<const double> rains);
  // A constant rain (m/s, finite and positive) from 0: a storm of one step.
  static StormResult constant(double rain);

  const std::vector<RainStep>& steps() const { return steps_; }
  // The rain (m/s) at time t (s): the rain of the last step starting at or
  // before t, 0 before the first.
  double rain_at(double t) const;

 private:
  explicit Storm(std::vector<RainStep> steps) : steps_(std::move(steps)) {}
  std::vector<RainStep> steps_;
};

}  // namespace kolvat
