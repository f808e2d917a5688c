#pragma once
// One manifest run, done in memory: kolvat's run in the soil's folder,
// its values kept and, on request, its report rendered byte for byte as
// kolvat prints it. Safe to call from many threads at once.

#include <cstddef>

#include "batch/manifest.hpp"
#include "batch/preparation_cache.hpp"
#include "batch/run_result.hpp"

namespace kolvat::batch {

struct ExecutionOptions {
  bool reports = false;    // render each run's report
  bool search_on = false;  // at a missing bracket, search on (--on-bracket continue)
};

class RunExecutor {
 public:
  RunExecutor(ExecutionOptions options, std::size_t cached_preparations)
      : options_(options), cache_(cached_preparations) {}

  RunResult execute(const ManifestEntry& entry);

 private:
  SharedPreparation prepare(const RunConfig& config);

  ExecutionOptions options_;
  PreparationCache cache_;
};

}  // namespace kolvat::batch
