#include "sweep/storm_recorded_run.hpp"

namespace kolvat {

// The engine's storm run is not on this branch yet: every storm run fails,
// and says so.
void record_storm_run(const RunConfig&, const Storm&, const StormOptions&, const RecordOptions&,
                      RunResult& result) {
  result.failure = "storm runs are not built yet";
}

}  // namespace kolvat
