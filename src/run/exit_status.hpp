#pragma once
// The exit status of a run's outcome, beside the outcome: kolvat ends with
// it, and the clients that make many runs show it as the run's code.

#include "run/run_events.hpp"

namespace kolvat {

// The exit status of input refused before a run: kolvat's for an argument
// that the input checks refuse (a negative rain or time, a NaN or infinite
// number), which no other failure gives; and the batch's code for a soil
// refused as invalid_soil.
inline constexpr int refused_input_status = 2;

// The exit status of kolvat for a run's outcome: 0 for a complete run and
// for one ended at a missing bracket (a pause answered so), 1 when a search
// did not converge, a failed read's or write's diagnostic number, and
// refused_input_status for a soil refused.
int exit_status(const RunOutcome& outcome);

}  // namespace kolvat
