#pragma once
// A storm run made in memory, as a sweep makes it: the soil's parameter
// file read and checked as a constant-rain run's is, its warnings and
// findings recorded, then the column under the storm, its rows at the
// storm's events and the requested times. A storm run has no report: the
// report is that of a constant rain.

#include "infiltration/storm_run.hpp"
#include "run/run_config.hpp"
#include "sweep/run_result.hpp"

namespace kolvat {

// Fills `result` (its id, inputs and storm record set) with the storm run.
void record_storm_run(const RunConfig& config, const Storm& storm, const StormOptions& options,
                      const RecordOptions& record, RunResult& result);

}  // namespace kolvat
