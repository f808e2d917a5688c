#pragma once
// One manifest run, done in memory: kolvat's run in the soil's folder,
// its values kept and, on request, its report rendered byte for byte as
// kolvat prints it. Safe to call from many threads at once.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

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
  // The parameter file of a soil, looked up in the file system once per
  // soil rather than once per run.
  std::string parameter_file(const std::string& soil);

  ExecutionOptions options_;
  PreparationCache cache_;
  std::mutex soils_mutex_;
  std::unordered_map<std::string, std::string> soils_;
};

}  // namespace kolvat::batch
