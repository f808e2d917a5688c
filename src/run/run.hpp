#pragma once
// The entry point of a run: its configuration in, its events out to a
// receiver, its outcome returned. A run reads its inputs, has the
// infiltration layer solve the column, and gives the receiver each event. It
// sets the floating-point mode for its own span and restores the caller's;
// it prints, pauses and exits nothing, and runs on different threads do not
// share anything.

#include <optional>

#include "infiltration/column_solution.hpp"
#include "run/parameter_file.hpp"
#include "run/run_config.hpp"
#include "run/run_events.hpp"

namespace kolvat {

// A run up to its summary: the solved column, which the rows are computed
// from (runs that differ only in setim can share it), or the outcome of a
// run that ended before its rows.
struct Preparation {
  std::optional<ColumnSolution> solution;
  RunOutcome outcome;
};

// Reads the parameter file and solves the column, giving the receiver
// every event up to and including the summary. `setim` is not used here.
Preparation prepare_run(const RunConfig& config, RunReceiver& receiver);

// Gives the receiver table_begins and the rows: 210 of a table run, or the
// one at `setim`.
RunOutcome solve_rows(const ColumnSolution& solution, std::optional<double> setim,
                      RunReceiver& receiver);

// The whole run: prepare_run, then solve_rows.
RunOutcome run(const RunConfig& config, RunReceiver& receiver);

}  // namespace kolvat
