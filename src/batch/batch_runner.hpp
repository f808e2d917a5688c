#pragma once
// The runs of a batch on the sweep engine, written in manifest order: each
// finished run waits until every run before it is written. Only a bounded
// window of runs is read ahead of the writing, so memory stays flat however
// long the manifest.

#include <cstddef>
#include <optional>
#include <string>

#include "batch/batch_output.hpp"
#include "batch/progress_line.hpp"
#include "batch/shard.hpp"
#include "sweep/sweep.hpp"

namespace kolvat::batch {

struct BatchPlan {
  std::string manifest;  // path of a checked manifest
  Shard shard;
  std::size_t skipped = 0;  // runs of the shard done before (resumed)
};

struct BatchEnd {
  std::size_t written = 0;                 // runs written by this batch
  std::size_t failed = 0;                  // of which did not end ok
  int signal = 0;                          // the interruption, 0 when none
  std::optional<std::string> write_error;  // why writing stopped
};

// Runs the plan with the sweep's threads and options; each run's report
// file is written by the thread that made it.
BatchEnd run_batch(const BatchPlan& plan, SweepOptions options, BatchOutput& output,
                   ProgressLine& progress);

}  // namespace kolvat::batch
