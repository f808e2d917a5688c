#pragma once
// The runs of a sweep on a pool of threads: the cartesian product of soils,
// water-table depths, rains and (optionally) times, each the run the
// executable makes, in product order. Runs of one column that differ only
// in their time share one preparation (parameter file and milestones).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run/run.hpp"
#include "run/run_record.hpp"

namespace kolvat::python {

struct SweepSoil {
  std::string text;  // the parameter file's bytes
  std::string name;
};

struct SweepPlan {
  std::vector<SweepSoil> soils;
  std::vector<double> wtds;    // m
  std::vector<double> rains;   // m/s
  std::vector<double> setims;  // s; empty: one table run per column
  bool search_on = false;      // the answer to a missing bracket

  std::size_t times_per_column() const { return setims.empty() ? 1 : setims.size(); }
  std::size_t column_count() const { return soils.size() * wtds.size() * rains.size(); }
  std::size_t run_count() const { return column_count() * times_per_column(); }

  // The run at `index` of the product: soil, then wtd, then rain, then setim.
  struct Point {
    const SweepSoil& soil;
    double wtd;
    double rain;
    std::optional<double> setim;
    std::size_t column;  // the index of its (soil, wtd, rain) column
  };
  Point at(std::size_t index) const;
};

// Starts `jobs` threads on construction; they take the runs in order until
// none is left or the sweep is cancelled. Nothing here touches Python.
class SweepRunner {
 public:
  SweepRunner(SweepPlan plan, unsigned jobs);
  ~SweepRunner();
  SweepRunner(const SweepRunner&) = delete;
  SweepRunner& operator=(const SweepRunner&) = delete;

  // Waits at most `timeout` for every thread to end; true once they have.
  bool wait_for(std::chrono::milliseconds timeout);
  // No run starts after this; the runs under way finish.
  void cancel() { cancelled_ = true; }
  void join();

  const SweepPlan& plan() const { return plan_; }
  // The results in product order; complete once wait_for returned true
  // without a cancel.
  std::vector<RunRecord>& results() { return results_; }
  // The message of an unexpected error in a thread (say, out of memory).
  const std::optional<std::string>& error() const { return error_; }

 private:
  struct Column;
  void work();
  void run_one(std::size_t index);
  void prepare(const SweepPlan::Point& point, Column& column);

  SweepPlan plan_;
  std::unique_ptr<Column[]> columns_;
  std::vector<RunRecord> results_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::condition_variable all_ended_;
  std::size_t running_threads_ = 0;
  std::optional<std::string> error_;
  std::vector<std::thread> threads_;
};

}  // namespace kolvat::python
