/*
 * Runs a sweep on a pool of threads that draw run indexes from a shared counter. Each run writes
 * only its own slot in results_, so the slots need no lock; the mutex guards the count of running
 * threads and the error message. Runs that differ only in setim share a Column, which the first of
 * them prepares while the others wait. A caller polls wait_for and reads the results and the error
 * once it returns true.
 */
#include "python/sweep_runner.hpp"

#include <algorithm>
#include <exception>

namespace kolvat::python {

SweepPlan::Point SweepPlan::at(std::size_t index) const {
  // Times vary fastest, so dividing by their number gives the column. With 2 soils, 3 wtds, 2
  // rains and 2 setims, index 17 is column 8 with setim 1, and column 8 is soil 1, wtd 1, rain 0.
  // The returned point refers to the plan's soil and must not outlive the plan.
  const std::size_t column = index / times_per_column();
  std::optional<double> setim;
  if (!setims.empty()) setim = setims[index % setims.size()];
  return {soils[column / (wtds.size() * rains.size())], wtds[(column / rains.size()) % wtds.size()],
          rains[column % rains.size()], setim, column};
}

// One soil column (soil, water table, rain): prepared once, by the first
// run that needs it.
struct SweepRunner::Column {
  std::once_flag once;
  RunRecord prepared_events;  // warnings, milestones, and the outcome when it ended early
  std::optional<ColumnSolution> prepared;
};

SweepRunner::SweepRunner(SweepPlan plan, unsigned jobs)
    : plan_(std::move(plan)),
      columns_(std::make_unique<Column[]>(plan_.column_count())),
      results_(plan_.run_count()) {
  // At least one thread and no more than there are runs: 0 jobs give 1, and 8 jobs for 3 runs give
  // 3. An empty plan still gets one thread, which finds no run and ends.
  const std::size_t threads =
      std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(1, results_.size()));
  // Set before the first thread starts, since each thread counts itself out of it.
  running_threads_ = threads;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

SweepRunner::~SweepRunner() {
  // Cancelling first keeps the join short: it waits for the runs under way, not for the rest of
  // the sweep.
  cancel();
  join();
}

bool SweepRunner::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return all_ended_.wait_for(lock, timeout, [this] { return running_threads_ == 0; });
}

void SweepRunner::join() {
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void SweepRunner::work() {
  try {
    while (!cancelled_) {
      // The atomic step gives each index to one thread only.
      const std::size_t index = next_.fetch_add(1);
      if (index >= results_.size()) break;
      run_one(index);
    }
  } catch (const std::exception& error) {
    // One failure stops the whole sweep from starting further runs, and the first message recorded
    // is kept. It is stored before this thread counts itself out, so it is in place when wait_for
    // returns true.
    cancelled_ = true;
    const std::lock_guard lock(mutex_);
    if (!error_) error_ = error.what();
  }
  const std::lock_guard lock(mutex_);
  if (--running_threads_ == 0) all_ended_.notify_all();
}

void SweepRunner::prepare(const SweepPlan::Point& point, Column& column) {
  RunConfig config;
  config.arguments.wtd = point.wtd;
  config.arguments.rain = point.rain;
  // Every run of a column has a setim or none: a single-time run reads the
  // parameter file with the depth's magnitude.
  config.arguments.setim = point.setim;
  config.parameter_file = ParameterSource::in_memory(point.soil.text);
  RunRecorder capture(column.prepared_events, nullptr, plan_.search_on);
  Preparation preparation = prepare_run(config, capture);
  column.prepared_events.outcome = preparation.outcome;
  column.prepared = std::move(preparation.solution);
}

void SweepRunner::run_one(std::size_t index) {
  const SweepPlan::Point point = plan_.at(index);
  Column& column = columns_[point.column];
  std::call_once(column.once, [&] { prepare(point, column); });
  RunRecord& result = results_[index];
  // The shared warnings, milestones and outcome are copied first, and the rows are then recorded
  // on top. When preparation ended early there is no solution, and this copy is already the run's
  // full result.
  result = column.prepared_events;
  if (!column.prepared) return;
  RunRecorder capture(result, nullptr, plan_.search_on);
  result.outcome = solve_rows(*column.prepared, point.setim, capture);
}

}  // namespace kolvat::python
