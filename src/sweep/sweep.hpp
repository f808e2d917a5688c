#pragma once
// The sweep engine of the batch tool and the Python module: runs submitted
// in order, made on a pool of threads, their results delivered in the order
// of submission. Runs of one soil column that differ only in their time
// share one preparation. A client submits a bounded window of runs ahead of
// the results it takes, so that memory stays flat however many runs a sweep
// has, and may cancel: no run starts after that, the runs under way finish.
// Nothing here prints, exits or touches Python.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "run/run_arguments.hpp"
#include "run/run_config.hpp"
#include "sweep/preparation_cache.hpp"
#include "sweep/run_result.hpp"
#include "textio/read_error.hpp"

namespace kolvat {

// One run of a sweep. Arguments that did not read make a run that ends with
// their read error.
struct SweepRun {
  std::string id;
  ParameterSource parameter_file;
  std::variant<RunArguments, ReadError> arguments;
};

struct SweepOptions {
  std::size_t threads = 1;
  RecordOptions record;
  std::size_t cached_preparations = 0;  // 0: four for each thread
  // The client's own work on each finished run, on the thread that made it,
  // before the run is delivered (the batch writes its report file there);
  // what it returns is kept as the run's finish_error.
  std::function<std::optional<std::string>(RunResult&)> finish;
};

// The threads of a sweep that asks for no number of its own: every
// hardware thread, at least one.
std::size_t hardware_threads();

class Sweep {
 public:
  // Starts the threads. Throws std::system_error when they cannot all be
  // started, once those started have been stopped.
  explicit Sweep(SweepOptions options);
  // Cancels the sweep and waits for the runs under way.
  ~Sweep();
  Sweep(const Sweep&) = delete;
  Sweep& operator=(const Sweep&) = delete;

  void submit(SweepRun run);
  // The result of the next run in the order of submission, once it is done;
  // nothing when it is not done within `wait`, or when none is left.
  std::optional<RunResult> next(std::chrono::milliseconds wait);
  // Runs submitted and not yet taken by next().
  std::size_t pending() const;
  // Takes back the runs no thread has started; they are never delivered.
  void cancel();

  // The run as a sweep makes it, on the calling thread.
  RunResult make(const SweepRun& run);

 private:
  void work();

  SweepOptions options_;
  PreparationCache preparations_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable result_ready_;
  std::deque<std::pair<std::size_t, SweepRun>> queue_;
  std::map<std::size_t, RunResult> done_;
  std::size_t submitted_ = 0;  // the sequence number of the next run submitted
  std::size_t taken_ = 0;      // the sequence number of the next run delivered
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kolvat
