#include "batch/batch_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

#include "batch/interruption.hpp"
#include "batch/manifest_run.hpp"

namespace kolvat::batch {

namespace {

// The runs of the shard that are still to do, in order.
class PendingRuns {
 public:
  explicit PendingRuns(const BatchPlan& plan) : stream_(plan.manifest), plan_(plan) {}

  bool next(SweepRun& run) {
    ManifestEntry entry;
    while (stream_.next(entry)) {
      if (!plan_.shard.holds(entry.index)) continue;
      if (selected_++ < plan_.skipped) continue;
      run = run_of(entry, soils_.parameter_file(entry.soil));
      return true;
    }
    return false;
  }

 private:
  ManifestStream stream_;
  const BatchPlan& plan_;
  SoilFiles soils_;
  std::size_t selected_ = 0;
};

// Takes the next runs in order from the sweep. While none is done yet, the
// runs gathered so far are written, so that the files keep up with a slow
// batch and a fast one writes in large groups.
std::vector<RunResult> next_done(Sweep& sweep, BatchOutput& output) {
  std::vector<RunResult> done = sweep.take(std::chrono::milliseconds(0));
  if (!done.empty()) return done;
  output.flush();
  return sweep.take(std::chrono::milliseconds(100));
}

// How many runs the batch submits at once while it fills the window.
constexpr std::size_t submit_group = 64;

}  // namespace

BatchEnd run_batch(const BatchPlan& plan, SweepOptions options, BatchOutput& output,
                   ProgressLine& progress) {
  // Report files go in parallel: only the CSV files need the order.
  options.finish = [&output](RunResult& result) -> std::optional<std::string> {
    std::optional<std::string> failed;
    try {
      output.write_report(result);
    } catch (const FileError& error) {
      failed = error.what();
    }
    result.report.clear();
    return failed;
  };
  PendingRuns pending(plan);
  Sweep sweep(std::move(options));
  BatchEnd end;
  bool input_left = true;
  const auto stop_writing = [&](const std::string& why) {
    end.write_error = why;
    sweep.cancel();
  };
  for (;;) {
    const bool stopping = end.signal != 0 || end.write_error.has_value();
    // The runs that fill the window, read from the manifest and submitted
    // a group at a time.
    std::size_t wanted = 0;
    if (!stopping) wanted = sweep.window() - std::min(sweep.pending(), sweep.window());
    while (input_left && wanted != 0) {
      std::vector<SweepRun> runs;
      while (input_left && runs.size() < std::min(wanted, submit_group)) {
        SweepRun run;
        input_left = pending.next(run);
        if (input_left) runs.push_back(std::move(run));
      }
      wanted -= runs.size();
      sweep.submit(std::move(runs));
    }
    if (sweep.pending() == 0) break;
    try {
      for (const RunResult& done : next_done(sweep, output)) {
        if (done.finish_error && !end.write_error) stop_writing(*done.finish_error);
        if (end.write_error) continue;
        output.add(done);
        ++end.written;
        if (!done.ok()) ++end.failed;
      }
    } catch (const FileError& error) {
      if (!end.write_error) stop_writing(error.what());
    }
    if (end.signal == 0 && (end.signal = interruption_signal()) != 0) sweep.cancel();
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
