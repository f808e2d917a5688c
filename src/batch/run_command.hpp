#pragma once
// `kolvat-batch run`: a manifest's runs into an output folder, resumable.

#include <cstddef>
#include <string>
#include <vector>

namespace kolvat::batch {

struct RunOptions {
  std::string manifest;
  std::string out;
  std::size_t jobs = 0;  // 0: one per CPU the process may run on
  bool reports = false;
  std::string shard = "1/1";
  bool resume = false;
  std::string on_bracket = "stop";
  bool allow_invalid_soil = false;  // run a soil that breaks a rule, not refuse it
  bool quiet = false;
  std::vector<std::string> times;  // every run's rows at these times, as given
  std::string time_unit = "s";     // of the times: s or h
  std::string numerics = "fixed";  // fixed, converged or both
  double tolerance = 1e-10;        // of the converged numerics
};

// Exit status: 0 every run ok, 1 a run failed or a write failed, 2 a usage,
// manifest or folder problem (nothing run), 128 + signal when interrupted.
int run_command(const RunOptions& options);

}  // namespace kolvat::batch
