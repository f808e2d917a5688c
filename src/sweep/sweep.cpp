#include "sweep/sweep.hpp"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace kolvat {

namespace {

std::size_t cache_capacity(const SweepOptions& options) {
  if (options.cached_preparations != 0) return options.cached_preparations;
  return 4 * std::max<std::size_t>(options.threads, 1);
}

}  // namespace

std::size_t hardware_threads() {
  return std::max(1u, std::thread::hardware_concurrency());
}

Sweep::Sweep(SweepOptions options)
    : options_(std::move(options)), preparations_(cache_capacity(options_)) {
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

void Sweep::submit(SweepRun run) {
  {
    const std::lock_guard lock(mutex_);
    queue_.emplace_back(submitted_++, std::move(run));
  }
  work_ready_.notify_one();
}

std::optional<RunResult> Sweep::next(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  result_ready_.wait_for(lock, wait, [this] { return done_.count(taken_) != 0; });
  const auto found = done_.find(taken_);
  if (found == done_.end()) return std::nullopt;
  RunResult result = std::move(found->second);
  done_.erase(found);
  ++taken_;
  return result;
}

std::size_t Sweep::pending() const {
  const std::lock_guard lock(mutex_);
  return submitted_ - taken_;
}

// The queued runs are the last ones submitted: dropping them leaves the
// runs under way, in order, for next().
void Sweep::cancel() {
  const std::lock_guard lock(mutex_);
  submitted_ -= queue_.size();
  queue_.clear();
}

RunResult Sweep::make(const SweepRun& run) {
  RunResult result;
  result.id = run.id;
  if (const auto* error = std::get_if<ReadError>(&run.arguments)) {
    result.record.outcome = *error;
    return result;
  }
  const RunConfig config{std::get<RunArguments>(run.arguments), run.parameter_file};
  const auto prepared = preparations_.get(
      PreparationKey::of(config), [&] { return record_preparation(config, options_.record); });
  result.record = prepared->so_far.record;
  result.report = prepared->so_far.report;
  if (prepared->solution) {
    record_rows(*prepared->solution, config.arguments.setim, options_.record, result);
  }
  return result;
}

void Sweep::work() {
  for (;;) {
    std::unique_lock lock(mutex_);
    work_ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) return;
    auto [sequence, run] = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    RunResult result;
    // A run that cannot be made (memory) fails alone.
    try {
      result = make(run);
    } catch (const std::bad_alloc&) {
      result = RunResult{run.id, {}, {}, "out of memory", std::nullopt};
    } catch (const std::exception& error) {
      result = RunResult{run.id, {}, {}, error.what(), std::nullopt};
    }
    if (options_.finish) {
      try {
        result.finish_error = options_.finish(result);
      } catch (const std::exception& error) {
        result.finish_error = error.what();
      }
    }
    lock.lock();
    done_.emplace(sequence, std::move(result));
    lock.unlock();
    result_ready_.notify_all();
  }
}

}  // namespace kolvat
