#pragma once
// The runs of a batch on the sweep engine, written in manifest order: each
// finished run waits until every run before it is written. Only a bounded
// window of runs is read ahead of the writing, so memory stays flat however
// long the manifest.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "batch/batch_output.hpp"
#include "batch/failure_summary.hpp"
#include "batch/manifest.hpp"
#include "batch/progress_line.hpp"
#include "batch/shard.hpp"
#include "sweep/sweep.hpp"

namespace kolvat::batch {

struct BatchPlan {
  std::string manifest;  // path of the copy of the checked manifest
  const ManifestCheck& check;
  Shard shard;
  std::size_t skipped = 0;  // runs of the shard done before (resumed)
  std::vector<double> times;  // s; not empty: every run's rows at these times
};

struct BatchEnd {
  std::size_t written = 0;                 // runs written by this batch
  int signal = 0;                          // the interruption, 0 when none
  std::optional<std::string> write_error;  // why writing stopped
  std::optional<std::string> input_error;  // why reading the runs stopped
  // Runs still under way when the batch gave up waiting for them after a
  // signal; the sweep's threads are then left to the end of the process.
  std::size_t abandoned = 0;
};

// How long the runs in flight may take to finish after a signal.
inline constexpr std::chrono::milliseconds interruption_grace{500};

// Runs the plan on the sweep, whose options' finish writes each run's report
// file on the thread that made it. After a signal it waits at most
// interruption_grace for the runs in flight. Every run written that did
// not end ok is added to `failures`.
BatchEnd run_batch(const BatchPlan& plan, Sweep& sweep, BatchOutput& output, ProgressLine& progress,
                   FailureSummary& failures);

}  // namespace kolvat::batch
