#pragma once
// The entry point of a storm run: a soil's parameter file, the depth of its
// water table and a storm in; the storm run (infiltration/storm_run.hpp) or
// why it could not be made, returned as a value. The parameter file is read
// and checked as a constant-rain run reads it, the receiver given the same
// events up to the findings; the floating-point mode is the run's own for
// its span and the caller's is restored. Nothing is printed.

#include <optional>

#include "infiltration/storm.hpp"
#include "infiltration/storm_run.hpp"
#include "run/run_config.hpp"
#include "run/run_events.hpp"

namespace kolvat {

struct StormConfig {
  double wtd;  // m, as a table run takes it
  ParameterSource parameter_file;
  Storm storm;
  StormOptions options = {};
  NumericsOptions numerics = {};  // the fixed rule unless asked
};

struct StormRunOutcome {
  std::optional<StormRun> run;  // when the outcome is ok
  RunOutcome outcome;
};

// Options that cannot run (storm_options_error) are findings of errors,
// given to the receiver and ending the run as invalid input, whatever it
// answers; a soil with errors ends it unless the receiver runs it anyway.
StormRunOutcome run_storm(const StormConfig& config, RunReceiver& receiver);

}  // namespace kolvat
