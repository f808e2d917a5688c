#include "sweep/storm_recorded_run.hpp"

#include <algorithm>
#include <utility>

#include "run/run_record.hpp"
#include "run/storm_entry.hpp"

namespace kolvat {

namespace {

// A converged run's largest relative error estimate of its rows, as a
// constant-rain run's error_estimate is the largest of its milestones' and
// rows'; nothing under the fixed rule.
std::optional<double> largest_error(const StormRun& run, Numerics numerics) {
  if (numerics != Numerics::converged) return std::nullopt;
  double largest = 0.0;
  for (const StormRow& row : run.rows) largest = std::max(largest, row.error_estimate);
  return largest;
}

}  // namespace

void record_storm_run(const RunConfig& config, const Storm& storm, const StormOptions& options,
                      const RecordOptions& record, RunResult& result) {
  result.record.numerics = config.numerics.numerics;
  RunRecorder recorder(result.record, nullptr, {record.search_on, record.run_invalid_soil});
  const StormConfig storm_config{config.arguments.wtd, config.parameter_file, storm, options,
                                 config.numerics};
  StormRunOutcome made = run_storm(storm_config, recorder);
  result.record.outcome = std::move(made.outcome);
  if (made.run) result.record.error_estimate = largest_error(*made.run, config.numerics.numerics);
  if (!result.storm) result.storm = StormRecord{};
  result.storm->run = std::move(made.run);
}

}  // namespace kolvat
