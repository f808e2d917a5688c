#pragma once
// The error estimates of a converged storm run: each row of the reported
// run against the same row of its check run (converged_column.hpp).

#include <optional>

#include "infiltration/search_stop.hpp"
#include "infiltration/storm_run.hpp"

namespace kolvat {

// Fills each reported row's error_estimate from the check's row: the
// largest relative difference of its time, F and f, and of z, which keeps
// its estimate without failing (as a constant rain's rows do). A failure
// when the two runs' events differ, or an estimate of t, F or f exceeds
// the tolerance.
std::optional<UnsolvedEquations> estimate_errors(StormRun& reported, const StormRun& check,
                                                 double tolerance);

}  // namespace kolvat
