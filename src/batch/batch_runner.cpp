#include "batch/batch_runner.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "batch/interruption.hpp"

namespace kolvat::batch {

namespace {

struct Job {
  std::size_t sequence;
  ManifestEntry entry;
};

// A run done by a worker: its result, and why its report could not be
// written, if it could not.
struct DoneRun {
  RunResult result;
  std::optional<std::string> write_error;
};

// The work shared by the writing thread and the workers.
class Pool {
 public:
  Pool(RunExecutor& executor, const BatchOutput& output, std::size_t jobs)
      : executor_(executor), output_(output) {
    for (std::size_t i = 0; i < jobs; ++i) workers_.emplace_back([this] { work(); });
  }
  ~Pool() {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void push(Job job) {
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(std::move(job));
    }
    work_ready_.notify_one();
  }

  // Takes back the runs no worker has started; returns how many.
  std::size_t drop_waiting() {
    const std::lock_guard lock(mutex_);
    const std::size_t dropped = queue_.size();
    queue_.clear();
    return dropped;
  }

  // The result of run `sequence` once it is done; nothing when it is not
  // done within `wait`.
  std::optional<DoneRun> take(std::size_t sequence, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    result_ready_.wait_for(lock, wait, [&] { return results_.count(sequence) != 0; });
    const auto found = results_.find(sequence);
    if (found == results_.end()) return std::nullopt;
    DoneRun done = std::move(found->second);
    results_.erase(found);
    return done;
  }

 private:
  void work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      DoneRun done{execute(job.entry), std::nullopt};
      // Report files go in parallel: only the CSV files need the order.
      try {
        output_.write_report(done.result);
      } catch (const FileError& error) {
        done.write_error = error.what();
      }
      done.result.report.clear();
      lock.lock();
      results_.emplace(job.sequence, std::move(done));
      lock.unlock();
      result_ready_.notify_one();
    }
  }

  // A run that fails in an unforeseen way (memory) ends alone, as a read
  // error with the reason as its message.
  RunResult execute(const ManifestEntry& entry) {
    try {
      return executor_.execute(entry);
    } catch (const std::exception& error) {
      RunResult failed;
      failed.id = entry.id;
      failed.outcome =
          ReadError{ReadErrorKind::read_error, 7, std::string("kolvat-batch: ") + error.what()};
      return failed;
    }
  }

  RunExecutor& executor_;
  const BatchOutput& output_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable result_ready_;
  std::deque<Job> queue_;
  std::map<std::size_t, DoneRun> results_;
  bool closing_ = false;
  std::vector<std::thread> workers_;
};

// The runs of the shard that are still to do, in order.
class PendingRuns {
 public:
  explicit PendingRuns(const BatchPlan& plan) : stream_(plan.manifest), plan_(plan) {}

  bool next(ManifestEntry& entry) {
    while (stream_.next(entry)) {
      if (!plan_.shard.holds(entry.index)) continue;
      if (selected_++ < plan_.skipped) continue;
      return true;
    }
    return false;
  }

 private:
  ManifestStream stream_;
  const BatchPlan& plan_;
  std::size_t selected_ = 0;
};

}  // namespace

namespace {

// Takes the next run in order from the pool. While it is not done yet, the
// runs gathered so far are written, so that the files keep up with a slow
// batch and a fast one writes in large groups.
std::optional<DoneRun> next_done(Pool& pool, std::size_t sequence, BatchOutput& output) {
  if (auto done = pool.take(sequence, std::chrono::milliseconds(0))) return done;
  output.flush();
  return pool.take(sequence, std::chrono::milliseconds(100));
}

}  // namespace

BatchEnd run_batch(const BatchPlan& plan, RunExecutor& executor, BatchOutput& output,
                   ProgressLine& progress) {
  const std::size_t jobs = std::max<std::size_t>(plan.jobs, 1);
  const std::size_t window = std::max<std::size_t>(jobs * 16, 64);
  PendingRuns pending(plan);
  Pool pool(executor, output, jobs);
  BatchEnd end;
  std::size_t dispatched = 0;
  std::size_t taken = 0;  // runs taken back from the pool, written or not
  bool input_left = true;
  const auto stop_writing = [&](const std::string& why) {
    end.write_error = why;
    dispatched -= pool.drop_waiting();
  };
  for (;;) {
    const bool stopping = end.signal != 0 || end.write_error.has_value();
    while (!stopping && input_left && dispatched - taken < window) {
      ManifestEntry entry;
      input_left = pending.next(entry);
      if (input_left) pool.push({dispatched++, std::move(entry)});
    }
    if (taken == dispatched) break;
    try {
      if (std::optional<DoneRun> done = next_done(pool, taken, output)) {
        ++taken;
        if (done->write_error && !end.write_error) stop_writing(*done->write_error);
        if (!end.write_error) {
          output.add(done->result);
          ++end.written;
          if (!done->result.outcome.ok()) ++end.failed;
        }
      }
    } catch (const FileError& error) {
      if (!end.write_error) stop_writing(error.what());
    }
    if (end.signal == 0 && (end.signal = interruption_signal()) != 0) {
      dispatched -= pool.drop_waiting();
    }
    progress.update(plan.skipped + end.written);
  }
  if (!end.write_error) {
    try {
      output.flush();
    } catch (const FileError& error) {
      end.write_error = error.what();
    }
  }
  progress.finish(plan.skipped + end.written);
  return end;
}

}  // namespace kolvat::batch
