#pragma once
// One run made in memory: its values recorded and, on request, its report
// rendered as kolvat prints it. It never waits: a missing bracket is
// answered by the options. The one call a client needs for a single run
// (the Python module's run, a page): the parameter file's text or path and
// the three numbers in, the report, the summary, the rows and the warnings
// out.

#include <span>

#include "run/run.hpp"
#include "sweep/run_result.hpp"

namespace kolvat {

RunResult record_run(const RunConfig& config, const RecordOptions& options);

// The two halves of record_run, for runs that share their preparation: up to
// the summary, and the rows after it, the result so far continued.
struct RecordedPreparation {
  RunResult so_far;                        // warnings, milestones, report up to the summary
  std::optional<ColumnSolution> solution;  // nothing when the run ended there
};
RecordedPreparation record_preparation(const RunConfig& config, const RecordOptions& options);
void record_rows(const ColumnSolution& solution, std::optional<double> setim,
                 const RecordOptions& options, RunResult& result);

// The rows at given times (s), each the row the single-time run at that
// time gives, numbered from 1 in the order given; the first time whose row
// does not end ok ends them. The solution is a single-time run's.
void record_rows_at(const ColumnSolution& solution, std::span<const double> times,
                    const RecordOptions& options, RunResult& result);
// A run at given times: one preparation (the arguments' setim set to the
// first time, for a single-time run's), then its rows at every time.
RunResult record_run_at(RunConfig config, std::span<const double> times,
                        const RecordOptions& options);

}  // namespace kolvat
