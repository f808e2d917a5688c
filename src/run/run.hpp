#pragma once
// The entry point of a run: its configuration in, its events out to a
// receiver, its outcome returned. A run sets the floating-point mode for its
// own span and restores the caller's; it prints, pauses and exits nothing,
// and runs on different threads do not share anything.

#include <optional>

#include "infiltration/infiltration_model.hpp"
#include "run/parameter_file.hpp"
#include "run/run_config.hpp"
#include "run/run_events.hpp"

namespace kolvat {

// A run up to its summary: the model, its milestones and what the rows need.
// Immutable; runs that differ only in setim can share one.
class PreparedRun {
 public:
  PreparedRun(InfiltrationModel model, const Milestones& milestones, double rain,
              SaturatedRate saturated_rate)
      : model_(std::move(model)),
        milestones_(milestones),
        rain_(rain),
        saturated_rate_(saturated_rate) {}

  const InfiltrationModel& model() const { return model_; }
  const Milestones& milestones() const { return milestones_; }
  double rain() const { return rain_; }
  SaturatedRate saturated_rate() const { return saturated_rate_; }

 private:
  InfiltrationModel model_;
  Milestones milestones_;
  double rain_;
  SaturatedRate saturated_rate_;
};

struct Preparation {
  std::optional<PreparedRun> prepared;  // nothing when the run ended before its rows
  RunOutcome outcome;
};

// Reads the parameter file and computes the milestones, giving the receiver
// every event up to and including the summary. `setim` is not used here.
Preparation prepare_run(const RunConfig& config, RunReceiver& receiver);

// Gives the receiver table_begins and the rows: 210 of a table run, or the
// one at `setim`.
RunOutcome solve_rows(const PreparedRun& prepared, std::optional<double> setim,
                      RunReceiver& receiver);

// The whole run: prepare_run, then solve_rows.
RunOutcome run(const RunConfig& config, RunReceiver& receiver);

}  // namespace kolvat
