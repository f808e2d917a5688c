#pragma once
// The runs of a batch on a pool of threads, written in manifest order: each
// finished run waits until every run before it is written. Only a bounded
// window of runs is read ahead of the writing, so memory stays flat however
// long the manifest.

#include <cstddef>
#include <optional>
#include <string>

#include "batch/batch_output.hpp"
#include "batch/progress_line.hpp"
#include "batch/run_executor.hpp"
#include "batch/shard.hpp"

namespace kolvat::batch {

struct BatchPlan {
  std::string manifest;  // path of a checked manifest
  Shard shard;
  std::size_t skipped = 0;  // runs of the shard done before (resumed)
  std::size_t jobs = 1;     // threads
};

struct BatchEnd {
  std::size_t written = 0;                 // runs written by this batch
  std::size_t failed = 0;                  // of which did not end ok
  int signal = 0;                          // the interruption, 0 when none
  std::optional<std::string> write_error;  // why writing stopped
};

BatchEnd run_batch(const BatchPlan& plan, RunExecutor& executor, BatchOutput& output,
                   ProgressLine& progress);

}  // namespace kolvat::batch
