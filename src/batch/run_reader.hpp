#pragma once
// The runs of a batch's shard read ahead on a thread of their own: the
// manifest's copy read and checked block by block, each run's soil and
// numbers made into a sweep run, a group at a time. The thread that
// submits the runs and writes the results then only hands groups over,
// so that the reading runs beside the writing instead of before it. At
// most a few groups wait, so memory stays flat however long the manifest.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_runner.hpp"
#include "batch/manifest.hpp"
#include "batch/soil_files.hpp"
#include "sweep/sweep.hpp"

namespace kolvat::batch {

struct RunGroup {
  std::vector<SweepRun> runs;
  std::vector<std::vector<std::string>> extra;  // each run's manifest fields of its own columns
  // Why reading stopped after these runs (the manifest's copy or a soil not
  // what was checked, a soil the system refuses to read).
  std::optional<std::string> error;
  bool last = false;  // no group follows
};

class RunReader {
 public:
  // Starts reading at once, with SIGINT and SIGTERM blocked on its thread.
  explicit RunReader(const BatchPlan& plan);
  // Stops the reading and waits for its thread.
  ~RunReader();
  RunReader(const RunReader&) = delete;
  RunReader& operator=(const RunReader&) = delete;

  // The next group, in order; waits for it. After the last group, an empty
  // last one.
  RunGroup next();

 private:
  void read();
  bool next_run(SweepRun& run, std::vector<std::string>& extra);

  const BatchPlan& plan_;
  ManifestStream stream_;
  SoilSources soils_;
  std::size_t selected_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<RunGroup> groups_;
  bool stopping_ = false;
  bool done_ = false;
  std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace kolvat::batch
