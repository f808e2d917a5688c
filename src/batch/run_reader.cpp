#include "batch/run_reader.hpp"

#include <stdexcept>
#include <utility>

#include "batch/failures.hpp"
#include "batch/interruption.hpp"
#include "batch/manifest_run.hpp"
#include "batch/shown_text.hpp"

namespace kolvat::batch {

namespace {

// Runs a group: small, so that the submitting thread can keep the sweep's
// window full to within a few runs.
constexpr std::size_t group_runs = 16;
// Groups read ahead.
constexpr std::size_t groups_ahead = 8;

std::thread started(RunReader* reader, void (RunReader::*read)()) {
  const InterruptionsBlocked blocked;
  return std::thread(read, reader);
}

}  // namespace

RunReader::RunReader(const BatchPlan& plan)
    : plan_(plan),
      stream_(plan.manifest, plan.check),
      soils_(plan.check.soils),
      thread_(started(this, &RunReader::read)) {}

RunReader::~RunReader() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// The next run of the shard not done before. Throws Refusal when the
// manifest's copy or a soil is not what was checked, FileError when the
// system refuses to read a soil.
bool RunReader::next_run(SweepRun& run, std::vector<std::string>& extra) {
  ManifestEntry entry;
  while (stream_.next(entry)) {
    if (!plan_.shard.holds(entry.index)) continue;
    if (selected_++ < plan_.skipped) continue;
    ParameterSource source = soils_.source(entry.soil);
    std::shared_ptr<const Storm> storm;
    if (!entry.storm.empty()) {
      storm = plan_.check.storm_files.find(entry.storm);
      if (!storm) throw Refusal("storm " + in_quotes(entry.storm) + " was not checked");
    }
    extra = std::move(entry.extra);
    run = run_of(std::move(entry), std::move(source), std::move(storm));
    run.times = plan_.times;
    return true;
  }
  return false;
}

void RunReader::read() {
  for (bool more = true; more;) {
    RunGroup group;
    try {
      while (group.runs.size() < group_runs) {
        SweepRun run;
        std::vector<std::string> extra;
        if (!next_run(run, extra)) {
          more = false;
          break;
        }
        group.runs.push_back(std::move(run));
        group.extra.push_back(std::move(extra));
      }
    } catch (const std::exception& error) {  // Refusal, FileError, memory
      group.error = error.what();
      more = false;
    }
    group.last = !more;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || groups_.size() < groups_ahead; });
    if (stopping_) return;
    groups_.push_back(std::move(group));
    lock.unlock();
    changed_.notify_all();
  }
}

RunGroup RunReader::next() {
  std::unique_lock lock(mutex_);
  if (done_) return RunGroup{{}, {}, std::nullopt, true};
  changed_.wait(lock, [this] { return !groups_.empty(); });
  RunGroup group = std::move(groups_.front());
  groups_.pop_front();
  done_ = group.last;
  lock.unlock();
  changed_.notify_all();
  return group;
}

}  // namespace kolvat::batch
