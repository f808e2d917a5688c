#pragma once
// The solution rows: cumulative infiltration F, rate f and front depth z at
// 210 equally spaced times, or at the one requested time.

#include <optional>

#include "infiltration/infiltration_model.hpp"
#include "infiltration/saturated_rate.hpp"
#include "run/parameter_file.hpp"
#include "run/run_events.hpp"

namespace kolvat {

// What the rows of a run are computed from.
struct RowInputs {
  const InfiltrationModel& model;
  const Milestones& milestones;
  double rain;  // m/s
  SaturatedRate saturated_rate;
};

// Gives the receiver table_begins and each row: the 210 rows of a table
// run, or one row at `setim`. Returns the outcome of the run.
RunOutcome solve_solution_rows(const RowInputs& inputs, std::optional<double> setim,
                               RunReceiver& receiver);

}  // namespace kolvat
