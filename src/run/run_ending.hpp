#pragma once
// How a run ends, for every entry point: the receiver's own output failure
// first, else the cause; a search that stopped, with a non-convergence
// reported to the receiver; and the receiver asked about a missing bracket.

#include "infiltration/search_stop.hpp"
#include "run/run_events.hpp"

namespace kolvat {

// The handler that asks the receiver whether to search on.
MissingBracketHandler asking(RunReceiver& receiver);

// The run ends with `cause`, unless the receiver's output failed before it.
RunOutcome ended(const RunReceiver& receiver, RunOutcome::Cause cause);

// A search that stopped ends the run; a non-convergence is reported first.
RunOutcome stopped(RunReceiver& receiver, const SearchStop& stop);

}  // namespace kolvat
