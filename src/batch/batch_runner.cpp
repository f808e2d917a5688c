#include "batch/batch_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "batch/interruption.hpp"
#include "batch/run_reader.hpp"

namespace kolvat::batch {

namespace {

using Clock = std::chrono::steady_clock;

// A group is synced to the disk, which takes milliseconds on a loaded
// disk, while the threads that make the runs may stand idle once their
// window is done. A group is written when no result is waiting and at
// least this many times as long as the last group took to write has passed
// since: the first at once, so that the files keep up with a slow batch,
// and the syncs of a fast one at most a twentieth of its time.
constexpr int writing_share = 20;

struct GroupClock {
  Clock::time_point last = Clock::now();
  Clock::duration took{};
};

// Takes the next runs in order from the sweep. While none is done yet, the
// runs gathered so far are written when the GroupClock allows.
std::vector<RunResult> next_done(Sweep& sweep, BatchOutput& output, GroupClock& groups) {
  std::vector<RunResult> done = sweep.take(std::chrono::milliseconds(0));
  if (!done.empty()) return done;
  const Clock::time_point now = Clock::now();
  if (now - groups.last >= writing_share * groups.took) {
    output.flush();
    groups.last = Clock::now();
    groups.took = groups.last - now;
  }
  return sweep.take(std::chrono::milliseconds(100));
}

}  // namespace

BatchEnd run_batch(const BatchPlan& plan, Sweep& sweep, BatchOutput& output, ProgressLine& progress,
                   FailureSummary& failures) {
  RunReader reader(plan);
  // The manifest's own fields of the runs submitted and not yet written, in
  // order: the sweep gives its results in the order of submission.
  std::deque<std::vector<std::string>> extra_fields;
  BatchEnd end;
  bool input_left = true;
  std::optional<Clock::time_point> give_up;  // after a signal
  GroupClock groups;
  const auto stop_writing = [&](const std::string& why) {
    end.write_error = why;
    sweep.cancel();
  };
  for (;;) {
    const bool stopping = end.signal != 0 || end.write_error || end.input_error;
    // The groups of runs that fill the window, as the reader has them.
    std::size_t wanted = 0;
    if (!stopping) wanted = sweep.window() - std::min(sweep.pending(), sweep.window());
    while (input_left && wanted != 0) {
      RunGroup group = reader.next();
      if (group.error) end.input_error = std::move(group.error);
      input_left = !group.last;
      for (auto& extra : group.extra) extra_fields.push_back(std::move(extra));
      wanted -= std::min(wanted, group.runs.size());
      sweep.submit(std::move(group.runs));
    }
    if (sweep.pending() == 0) break;
    if (give_up && Clock::now() >= *give_up) {
      end.abandoned = sweep.pending();
      break;
    }
    try {
      for (const RunResult& done : next_done(sweep, output, groups)) {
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
