#include "batch/batch_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "batch/failures.hpp"
#include "batch/interruption.hpp"
#include "batch/manifest_run.hpp"
#include "batch/shown_text.hpp"

namespace kolvat::batch {

namespace {

using Clock = std::chrono::steady_clock;

// The runs of the shard that are still to do, in order.
class PendingRuns {
 public:
  explicit PendingRuns(const BatchPlan& plan)
      : stream_(plan.manifest, plan.check), plan_(plan), soils_(plan.check.soils) {}

  // Throws Refusal when the manifest's copy or a soil is not what was
  // checked, FileError when the system refuses to read a soil.
  // `extra` takes the fields of its manifest record's own columns.
  bool next(SweepRun& run, std::vector<std::string>& extra) {
    ManifestEntry entry;
    while (stream_.next(entry)) {
      if (!plan_.shard.holds(entry.index)) continue;
      if (selected_++ < plan_.skipped) continue;
      std::shared_ptr<const Storm> storm;
      if (!entry.storm.empty()) {
        storm = plan_.check.storm_files.find(entry.storm);
        if (!storm) throw Refusal("storm " + in_quotes(entry.storm) + " was not checked");
      }
      run = run_of(entry, soils_.source(entry.soil), std::move(storm));
      run.times = plan_.times;
      extra = std::move(entry.extra);
      return true;
    }
    return false;
  }

 private:
  ManifestStream stream_;
  const BatchPlan& plan_;
  SoilSources soils_;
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

BatchEnd run_batch(const BatchPlan& plan, Sweep& sweep, BatchOutput& output, ProgressLine& progress,
                   FailureSummary& failures) {
  PendingRuns pending(plan);
  // The manifest's own fields of the runs submitted and not yet written, in
  // order: the sweep gives its results in the order of submission.
  std::deque<std::vector<std::string>> extra_fields;
  BatchEnd end;
  bool input_left = true;
  std::optional<Clock::time_point> give_up;  // after a signal
  const auto stop_writing = [&](const std::string& why) {
    end.write_error = why;
    sweep.cancel();
  };
  for (;;) {
    const bool stopping = end.signal != 0 || end.write_error || end.input_error;
    // The runs that fill the window, read from the manifest and submitted
    // a group at a time.
    std::size_t wanted = 0;
    if (!stopping) wanted = sweep.window() - std::min(sweep.pending(), sweep.window());
    while (input_left && wanted != 0) {
      std::vector<SweepRun> runs;
      try {
        while (input_left && runs.size() < std::min(wanted, submit_group)) {
          SweepRun run;
          std::vector<std::string> extra;
          input_left = pending.next(run, extra);
          if (input_left) {
            runs.push_back(std::move(run));
            extra_fields.push_back(std::move(extra));
          }
        }
      } catch (const std::runtime_error& error) {  // Refusal or FileError
        end.input_error = error.what();
        input_left = false;
      }
      wanted -= std::min(wanted, runs.size());
      sweep.submit(std::move(runs));
    }
    if (sweep.pending() == 0) break;
    if (give_up && Clock::now() >= *give_up) {
      end.abandoned = sweep.pending();
      break;
    }
    try {
      for (const RunResult& done : next_done(sweep, output)) {
        const std::vector<std::string> extra = std::move(extra_fields.front());
        extra_fields.pop_front();
        if (done.finish_error && !end.write_error) stop_writing(*done.finish_error);
        if (end.write_error) continue;
        output.add(done, extra);
        ++end.written;
        failures.add(done);
      }
    } catch (const FileError& error) {
      if (!end.write_error) stop_writing(error.what());
    }
    if (end.signal == 0 && (end.signal = interruption_signal()) != 0) {
      sweep.cancel();
      give_up = Clock::now() + interruption_grace;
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
