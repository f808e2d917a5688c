#include "sweep/sweep.hpp"

#include "sweep/storm_recorded_run.hpp"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace kolvat {

namespace {

// The most runs a thread takes at once.
constexpr std::size_t max_runs_taken = 16;

std::size_t cache_capacity(const SweepOptions& options) {
  if (options.cached_preparations != 0) return options.cached_preparations;
  return 4 * std::max<std::size_t>(options.threads, 1);
}

}  // namespace

// On Linux the CPUs of the affinity mask (taskset, cgroups, a batch
// scheduler's allocation), which may be fewer than the machine's.
std::size_t hardware_threads() {
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return std::max(1, CPU_COUNT(&allowed));
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

Sweep::Sweep(SweepOptions options)
    : options_(std::move(options)),
      window_(options_.window != 0
                  ? options_.window
                  : std::max<std::size_t>(16 * std::max<std::size_t>(options_.threads, 1), 64)),
      preparations_(cache_capacity(options_)) {
  const std::size_t threads = std::max<std::size_t>(options_.threads, 1);
  threads_.reserve(threads);
  try {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  } catch (...) {
    cancel();
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    throw;
  }
}

Sweep::~Sweep() {
  {
    const std::lock_guard lock(mutex_);
    queue_.clear();
    closing_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

// Only a thread that waits for work is woken.
void Sweep::submit(SweepRun run) {
  bool idle = false;
  {
    const std::lock_guard lock(mutex_);
    queue_.emplace_back(submitted_++, std::move(run));
    idle = idle_threads_ != 0;
  }
  if (idle) work_ready_.notify_one();
}

// Runs submitted together take the lock once, so that a client filling its
// window does not meet every thread at the lock one run at a time.
void Sweep::submit(std::vector<SweepRun> runs) {
  std::size_t idle = 0;
  {
    const std::lock_guard lock(mutex_);
    for (SweepRun& run : runs) queue_.emplace_back(submitted_++, std::move(run));
    idle = idle_threads_;
  }
  if (idle == 0 || runs.empty()) return;
  if (idle > 1 && runs.size() > 1) {
    work_ready_.notify_all();
  } else {
    work_ready_.notify_one();
  }
}

// The client's results are worth taking once the next run in order is done
// and half the window has been started, so that it takes many runs at once
// and gives more work in time, rather than one run at a time; or once half
// a window of results waits, for a client that submits past the window.
bool Sweep::worth_taking() const {
  return !done_.empty() && done_.front().has_value() &&
         (2 * queue_.size() <= window_ || 2 * done_count_ >= window_);
}

std::vector<RunResult> Sweep::take(std::chrono::milliseconds wait) {
  std::vector<RunResult> results;
  std::unique_lock lock(mutex_);
  result_ready_.wait_for(lock, wait, [this] { return worth_taking(); });
  while (!done_.empty() && done_.front().has_value()) {
    results.push_back(std::move(*done_.front()));
    done_.pop_front();
    ++taken_;
    --done_count_;
  }
  return results;
}

std::size_t Sweep::pending() const {
  const std::lock_guard lock(mutex_);
  return submitted_ - taken_;
}

// The queued runs are the last ones submitted: dropping them leaves the
// runs under way, in order, for take(). A client waiting in take() on
// another thread may now have its results.
void Sweep::cancel() {
  {
    const std::lock_guard lock(mutex_);
    submitted_ -= queue_.size();
    queue_.clear();
  }
  result_ready_.notify_all();
}

namespace {
RunInputs inputs_of(const SweepRun& run) {
  const auto* arguments = std::get_if<RunArguments>(&run.arguments);
  return {run.soil, arguments ? std::optional(*arguments) : std::nullopt};
}
}  // namespace

RunResult Sweep::make(const SweepRun& run) {
  LastPreparation none;
  return make(run, none);
}

RunResult Sweep::make(const SweepRun& run, LastPreparation& last) {
  RunResult result;
  result.id = run.id;
  result.inputs = inputs_of(run);
  if (run.storm) result.storm = StormRecord{run.storm_name, run.depression_storage, std::nullopt};
  if (const auto* error = std::get_if<ReadError>(&run.arguments)) {
    result.record.outcome = *error;
    return result;
  }
  if (run.storm) {
    const RunConfig config{std::get<RunArguments>(run.arguments), run.parameter_file,
                           options_.numerics};
    StormOptions storm_options;
    storm_options.depression_storage = run.depression_storage;
    storm_options.output_times = run.times;
    storm_options.rows_at_steps = options_.storm_rows_at_steps;
    record_storm_run(config, *run.storm, storm_options, options_.record, result);
    return result;
  }
  // The arguments of the preparation: a run with times is prepared as the
  // single-time run at its first. The file is copied (a name and a shared
  // count) only when the thread must find another preparation; a sweep has
  // one numerics, so its runs' keys differ only in their files and numbers.
  RunArguments arguments = std::get<RunArguments>(run.arguments);
  if (!run.times.empty()) arguments.setim = run.times.front();
  if (!last.key || !last.key->is_key_of(run.parameter_file, arguments)) {
    const RunConfig config{arguments, run.parameter_file, options_.numerics};
    PreparationKey key = PreparationKey::of(config);
    last.preparation =
        preparations_.get(key, [&] { return record_preparation(config, options_.record); });
    last.key = std::move(key);
  }
  const RecordedPreparation* prepared = last.preparation.get();
  result.record = prepared->so_far.record;
  result.report = prepared->so_far.report;
  if (prepared->solution && run.times.empty()) {
    record_rows(*prepared->solution, arguments.setim, options_.record, result);
  } else if (prepared->solution) {
    record_rows_at(*prepared->solution, run.times, options_.record, result);
  }
  if (options_.compare_with_converged && result.record.milestones) {
    const RunConfig converged{arguments, run.parameter_file,
                              {Numerics::converged, options_.numerics.tolerance}};
    const RecordedPreparation solved = record_preparation(converged, {});
    result.converged_milestones = solved.so_far.record.milestones;
  }
  return result;
}

// A run done on a thread: the client's work on it included. A run that
// cannot be made (memory) fails alone.
RunResult Sweep::finished(const SweepRun& run, LastPreparation& last) {
  RunResult result;
  try {
    result = make(run, last);  // with its inputs
  } catch (const std::bad_alloc&) {
    result = RunResult{run.id, {}, {}, "out of memory", std::nullopt, inputs_of(run), {}};
  } catch (const std::exception& error) {
    result = RunResult{run.id, {}, {}, error.what(), std::nullopt, inputs_of(run), {}};
  }
  if (run.storm && !result.storm) {
    result.storm = StormRecord{run.storm_name, run.depression_storage, std::nullopt};
  }
  if (options_.finish) {
    try {
      result.finish_error = options_.finish(result);
    } catch (const std::exception& error) {
      result.finish_error = error.what();
    }
  }
  return result;
}

// A thread takes its runs a few at a time when many wait, and hands their
// results over together, so that the threads seldom meet at the lock.
void Sweep::work() {
  LastPreparation last;
  std::vector<std::pair<std::size_t, SweepRun>> runs;
  std::vector<std::pair<std::size_t, RunResult>> results;
  for (;;) {
    std::unique_lock lock(mutex_);
    ++idle_threads_;
    work_ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    --idle_threads_;
    if (queue_.empty()) return;
    const std::size_t count =
        std::clamp<std::size_t>(queue_.size() / (4 * threads_.size()), 1, max_runs_taken);
    for (std::size_t k = 0; k < count; ++k) {
      runs.push_back(std::move(queue_.front()));
      queue_.pop_front();
    }
    lock.unlock();
    for (auto& [sequence, run] : runs) results.emplace_back(sequence, finished(run, last));
    runs.clear();
    lock.lock();
    for (auto& [sequence, result] : results) {
      const std::size_t slot = sequence - taken_;
      if (done_.size() <= slot) done_.resize(slot + 1);
      done_[slot] = std::move(result);
      ++done_count_;
    }
    const bool wake = worth_taking();
    lock.unlock();
    results.clear();
    if (wake) result_ready_.notify_one();
  }
}

}  // namespace kolvat
