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
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "infiltration/storm.hpp"
#include "run/run_arguments.hpp"
#include "run/run_config.hpp"
#include "sweep/preparation_cache.hpp"
#include "sweep/run_result.hpp"
#include "textio/read_error.hpp"

namespace kolvat {

// One run of a sweep. Arguments that did not read make a run that ends with
// their read error. A run with times gives its rows at those times (s),
// each as the single-time run at it does, from one single-time preparation.
struct SweepRun {
  SweepRun() = default;
  SweepRun(std::string run_id, ParameterSource source,
           std::variant<RunArguments, ReadError> run_arguments, std::vector<double> at_times = {})
      : id(std::move(run_id)),
        parameter_file(std::move(source)),
        arguments(std::move(run_arguments)),
        times(std::move(at_times)) {}

  std::string id;
  std::string soil;  // the soil's name in the results
  ParameterSource parameter_file;
  std::variant<RunArguments, ReadError> arguments;
  std::vector<double> times;
  // A storm run: its storm (shared by the runs that name it, read once), as
  // the results name it, and its depression storage (m); the arguments give
  // its water table, and the times are its requested output times.
  std::shared_ptr<const Storm> storm;
  std::string storm_name;
  double depression_storage = 0.0;
};

struct SweepOptions {
  std::size_t threads = 1;
  RecordOptions record;
  std::size_t cached_preparations = 0;  // 0: four for each thread
  // The runs a client keeps submitted ahead of what it takes; 0: sixteen
  // for each thread (at least 64), which keeps every thread busy when the
  // client takes its results as they come.
  std::size_t window = 0;
  // The client's own work on each finished run, on the thread that made it,
  // before the run is delivered (the batch writes its report file and
  // renders its CSV lines into client_texts there);
  // what it returns is kept as the run's finish_error.
  std::function<std::optional<std::string>(RunResult&)> finish;
  NumericsOptions numerics = {};  // of every run: the fixed rule unless asked
  // Storm runs: a row at each step's start (the storm's own series), or
  // rows at the other events and the requested times only, which spares a
  // long storm a search a step.
  bool storm_rows_at_steps = true;
  // Numerics "both": every fixed run also solved by the converged numerics
  // at numerics.tolerance, its milestones kept beside (converged_milestones).
  bool compare_with_converged = false;
};

// The threads of a sweep that asks for no number of its own: one for each
// CPU the process may run on, at least one.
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
  // Many runs at once, in this order: what a client filling its window
  // calls, since it takes the lock once.
  void submit(std::vector<SweepRun> runs);
  // The results of the next runs in the order of submission that are done,
  // as many as follow each other. It waits at most `wait` for the first to
  // be done and either half the window to be started or half a window of
  // results to wait; after the wait it gives what is done, none when the
  // first is not.
  std::vector<RunResult> take(std::chrono::milliseconds wait);
  // Runs submitted and not yet taken.
  std::size_t pending() const;
  // How many runs a client keeps submitted ahead of what it takes: enough to
  // keep every thread busy, few enough that memory stays flat.
  std::size_t window() const { return window_; }
  // Takes back the runs no thread has started; they are never delivered.
  void cancel();

  // The run as a sweep makes it, on the calling thread.
  RunResult make(const SweepRun& run);

 private:
  // The preparation a thread used last: the next run of the same column
  // takes it again without the cache's lock.
  struct LastPreparation {
    std::optional<PreparationKey> key;
    std::shared_ptr<const RecordedPreparation> preparation;
  };

  RunResult make(const SweepRun& run, LastPreparation& last);
  RunResult finished(const SweepRun& run, LastPreparation& last);
  void work();
  bool worth_taking() const;

  SweepOptions options_;
  std::size_t window_;
  PreparationCache preparations_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable result_ready_;
  std::deque<std::pair<std::size_t, SweepRun>> queue_;
  // The results from the next one to take on, by their sequence number
  // less taken_: empty where the run is still under way.
  std::deque<std::optional<RunResult>> done_;
  std::size_t done_count_ = 0;    // the results in done_
  std::size_t submitted_ = 0;     // the sequence number of the next run submitted
  std::size_t taken_ = 0;         // the sequence number of the next run delivered
  std::size_t idle_threads_ = 0;  // threads waiting for work
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kolvat
