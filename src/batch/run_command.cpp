#include "batch/run_command.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "batch/batch_output.hpp"
#include "batch/batch_runner.hpp"
#include "batch/batch_state.hpp"
#include "batch/directory_lock.hpp"
#include "batch/interruption.hpp"
#include "batch/manifest.hpp"
#include "batch/progress_line.hpp"
#include "batch/resume_point.hpp"

namespace kolvat::batch {

namespace {

constexpr int status_failed = 1;
constexpr int status_refused = 2;

int refuse(const std::string& why) {
  std::fprintf(stderr, "kolvat-batch: %s\n", why.c_str());
  return status_refused;
}

std::size_t thread_count(std::size_t asked) {
  return asked != 0 ? asked : hardware_threads();
}

// Where the batch starts in DIR: from the beginning of a new batch, or
// after the runs of the batch it continues. Nothing, with a message, when
// DIR cannot take this batch.
std::optional<ResumePoint> starting_point(const std::string& out, const BatchState& state,
                                          bool resume, int& status) {
  status = status_refused;
  const std::optional<std::string> stored = stored_state(out);
  if (!stored) {
    if (std::filesystem::exists(out + "/runs.csv")) {
      refuse(out + " holds a runs.csv of no batch; choose another folder");
      return std::nullopt;
    }
    write_file_atomically(out + "/batch.state", state.text());
    return ResumePoint{};
  }
  if (!resume) {
    refuse(out + " already holds a batch; continue it with --resume or choose another folder");
    return std::nullopt;
  }
  if (const std::optional<std::string> conflict = resume_conflict(*stored, state)) {
    refuse("cannot resume the batch in " + out + ": " + *conflict);
    return std::nullopt;
  }
  return find_resume_point(out, state.reports);
}

}  // namespace

int run_command(const RunOptions& options) {
  const std::optional<Shard> shard = parse_shard(options.shard);
  if (!shard) return refuse("--shard takes K/N with 1 <= K <= N, not " + options.shard);
  namespace fs = std::filesystem;
  const fs::path manifest = fs::absolute(options.manifest);
  const std::string out = fs::absolute(options.out).lexically_normal().string();

  // Soils are named relative to the manifest's folder.
  std::error_code error;
  fs::current_path(manifest.parent_path(), error);
  if (error) return refuse(options.manifest + ": " + error.message());
  ManifestCheck check;
  try {
    check = check_manifest(manifest.string(), options.manifest);
  } catch (const ManifestError& bad) {
    std::fprintf(stderr, "%s\n", bad.what());
    return status_refused;
  }

  const BatchState state{check.hash,      check.runs,
                         shard->text(),   options.on_bracket,
                         options.reports, options.allow_invalid_soil};
  try {
    fs::create_directories(out, error);
    if (error) return refuse(out + ": " + error.message());
    DirectoryLock lock;
    if (!lock.acquire(out)) return refuse(out + " is in use by another kolvat-batch");
    int status = 0;
    const std::optional<ResumePoint> from = starting_point(out, state, options.resume, status);
    if (!from) return status;
    if (from->completed > shard->size_of(check.runs)) {
      return refuse(out + "/runs.csv lists more runs than the shard holds");
    }

    SweepOptions sweep;
    sweep.threads = thread_count(options.jobs);
    sweep.record = {options.reports, options.on_bracket == "continue", options.allow_invalid_soil};
    BatchOutput output(out, *from, options.reports);
    ProgressLine progress(stderr, !options.quiet && standard_error_is_terminal(), from->completed,
                          shard->size_of(check.runs));
    catch_interruptions();
    BatchEnd end =
        run_batch({manifest.string(), *shard, from->completed}, std::move(sweep), output, progress);
    try {
      output.sync();
    } catch (const FileError& failed) {
      if (!end.write_error) end.write_error = failed.what();
    }
    if (end.write_error) {
      std::fprintf(stderr, "kolvat-batch: %s\n", end.write_error->c_str());
      return status_failed;
    }
    if (end.signal != 0) return 128 + end.signal;
    return from->failed + end.failed == 0 ? 0 : status_failed;
  } catch (const FileError& failed) {
    std::fprintf(stderr, "kolvat-batch: %s\n", failed.what());
    return status_failed;
  }
}

}  // namespace kolvat::batch
