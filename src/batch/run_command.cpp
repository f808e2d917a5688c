#include "batch/run_command.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "batch/batch_output.hpp"
#include "batch/batch_runner.hpp"
#include "batch/batch_start.hpp"
#include "batch/batch_state.hpp"
#include "batch/directory_lock.hpp"
#include "batch/interruption.hpp"
#include "batch/manifest.hpp"
#include "batch/manifest_input.hpp"
#include "batch/manifest_numbers.hpp"
#include "batch/outcome.hpp"
#include "batch/progress_line.hpp"
#include "batch/report_files.hpp"
#include "batch/resume_point.hpp"
#include "batch/shown_text.hpp"
#include "sweep/unit_conversions.hpp"
#include "textio/shortest_number.hpp"

namespace kolvat::batch {

namespace {

namespace fs = std::filesystem;

// Why one of --times is refused, checked as a manifest's setim is, or
// nothing.
std::optional<std::string> times_problem(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    if (const auto problem = number_field_problem(text, RunNumber::setim)) {
      return "--times: " + *problem;
    }
  }
  return std::nullopt;
}

// The times of --times, checked, in s: converted from the unit they are
// given in.
std::vector<double> given_times(const std::vector<std::string>& texts, const Unit& unit) {
  std::vector<double> times;
  for (const std::string& text : texts) {
    const std::array<std::string_view, 2> arguments{text, text};
    const double read = std::get<RunArguments>(read_arguments(arguments)).wtd;
    times.push_back(typed_in_si(text, read, unit, time_in_si));
  }
  return times;
}

// The times as the batch state keeps them.
std::string times_text(const std::vector<double>& times) {
  if (times.empty()) return "none";
  std::string text;
  for (const double t : times) {
    if (!text.empty()) text += ',';
    append_shortest(text, t);
  }
  return text;
}

// Why --times cannot be a storm run's requested times, or nothing: a storm
// run's rows are in time order, so its times ascend.
std::optional<std::string> storm_times_problem(const std::vector<double>& times) {
  for (std::size_t k = 1; k < times.size(); ++k) {
    if (times[k] >= times[k - 1]) continue;
    std::string why = "--times: ";
    append_shortest(why, times[k]);
    why += " s comes after ";
    append_shortest(why, times[k - 1]);
    why +=
        " s; the manifest has storm runs, whose rows are in time order: give the times in "
        "ascending order";
    return why;
  }
  return std::nullopt;
}

std::size_t thread_count(std::size_t asked) {
  return asked != 0 ? asked : hardware_threads();
}

// A batch refused or failed before it started takes back what it made: the
// manifest's spool and, when it made the folder, the folder. Only the
// process that holds the folder's lock removes files: one that lost the
// lock to another batch leaves the folder as that batch has it, and one
// that failed before the lock was decided removes at most the empty folder
// it made.
class StartGuard {
 public:
  StartGuard(const OutputFolder& folder, DirectoryLock& lock) : folder_(folder), lock_file_(lock) {}
  ~StartGuard() {
    if (lock_ == Lock::lost || committed_) return;
    try {
      if (lock_ == Lock::held) {
        folder_.remove(manifest_spool_name);
        if (folder_.created()) lock_file_.remove_file(folder_);
      }
      if (folder_.created()) folder_.remove_self();  // only when empty
    } catch (const std::exception&) {
      // What is left is the lock or an empty folder, which a new batch takes.
    }
  }
  void held() { lock_ = Lock::held; }
  void lost() { lock_ = Lock::lost; }
  void commit() { committed_ = true; }

 private:
  enum class Lock { undecided, held, lost };
  const OutputFolder& folder_;
  DirectoryLock& lock_file_;
  Lock lock_ = Lock::undecided;
  bool committed_ = false;
};

// The threads of the batch, started before anything of it is written, so
// that a system that cannot start them leaves the folder as it was. The
// signals are blocked in them and reach only the main thread. Returns why
// they cannot start, or nothing.
std::optional<std::string> start_sweep(SweepOptions options, std::unique_ptr<Sweep>& sweep) {
  const InterruptionsBlocked blocked;
  const std::size_t threads = options.threads;
  try {
    sweep = std::make_unique<Sweep>(std::move(options));
    return std::nullopt;
  } catch (const std::system_error& error) {
    return "cannot start " + std::to_string(threads) + " threads (" + error.code().message() +
           "); ask for fewer with --jobs";
  }
}

struct Batch {
  const RunOptions& options;
  Shard shard;
  std::string out;            // absolute
  std::vector<double> times;  // s, of --times
};

// The batch once its folder is locked: the manifest checked, the start
// made durable, the runs made.
Outcome run_locked(const Batch& batch, const OutputFolder& folder, StartGuard& guard,
                   ManifestInput& input) {
  const RunOptions& options = batch.options;
  const std::optional<std::string> stored = folder.read_whole(state_file_name);
  if (stored && !options.resume) {
    return refused(shown_path(batch.out) +
                   " already holds a batch; continue it with --resume or choose another folder");
  }
  if (!stored) check_new_folder(folder);

  folder.remove(manifest_spool_name);
  const int spool = folder.open_file(manifest_spool_name, OutputFolder::Access::write_new);
  ManifestCheck check;
  try {
    check = check_manifest(input.copied_to(spool, folder.path_of(manifest_spool_name)),
                           folder.path_of(manifest_spool_name),
                           input.standard_input() ? "standard input" : options.manifest);
  } catch (...) {
    close_quietly(spool);
    throw;
  }
  close_checked(spool, folder.path_of(manifest_spool_name));

  if (!batch.times.empty() && check.first_setim_line != 0) {
    return {status_refused,
            manifest_problem(input.standard_input() ? "standard input" : options.manifest,
                             check.first_setim_line, 1,
                             "a run with a setim: --times gives every run its times, so leave "
                             "the manifest's setim fields empty") +
                "\n"};
  }
  if (const auto why = storm_times_problem(batch.times); why && check.first_storm_line != 0) {
    return refused(*why);
  }
  if (options.reports && check.first_storm_line != 0) {
    return {status_refused,
            manifest_problem(input.standard_input() ? "standard input" : options.manifest,
                             check.first_storm_line, 1,
                             "a storm run with --reports: a storm run has no report (the "
                             "report is that of a constant rain); leave out --reports, or run "
                             "the storms in a batch of their own") +
                "\n"};
  }
  BatchState state{check.hash,
                   check.runs,
                   fnv1a64(check.soils.table()),
                   batch.shard.text(),
                   std::string(name_of(on_bracket_names, options.on_bracket)),
                   options.reports,
                   options.allow_invalid_soil,
                   times_text(batch.times)};
  if (options.numerics != NumericsChoice::fixed) {
    state.numerics = std::string(name_of(numerics_names, options.numerics)) + " " +
                     times_text({options.tolerance});
  }
  if (check.storms) state.storms = hex_digits(fnv1a64(check.storm_files.table()));
  if (options.no_step_rows) state.storm_rows = "events";
  if (stored) {
    if (const auto why = resume_refusal(folder, *stored, state, check)) {
      return refused("cannot resume the batch in " + shown_path(batch.out) + ": " + *why);
    }
  }

  std::optional<ReportFiles> reports;
  SweepOptions sweep_options;
  sweep_options.threads = thread_count(options.jobs);
  sweep_options.record = {options.reports, options.on_bracket == OnBracket::search_on,
                          options.allow_invalid_soil};
  if (options.numerics == NumericsChoice::converged) {
    sweep_options.numerics = {Numerics::converged, options.tolerance};
  } else if (options.numerics == NumericsChoice::both) {
    sweep_options.numerics.tolerance = options.tolerance;
    sweep_options.compare_with_converged = true;
  }
  sweep_options.storm_rows_at_steps = !options.no_step_rows;
  sweep_options.finish = [&reports,
                          storms = check.storms](RunResult& result) -> std::optional<std::string> {
    if (reports) reports->write(result.id, result.report);
    BatchOutput::render_lines(result, storms);  // here, on the run's thread
    return std::nullopt;
  };
  std::unique_ptr<Sweep> sweep;
  if (const auto why = start_sweep(std::move(sweep_options), sweep)) return refused(*why);

  commit_start(folder, state, check, !stored);
  guard.commit();
  if (options.reports) reports.emplace(folder.folder(reports_folder_name));
  ResumePoint from = stored ? find_resume_point(folder, reports ? &*reports : nullptr,
                                                check.extra_columns, check.storms)
                            : ResumePoint{};
  const std::size_t total = batch.shard.size_of(check.runs);
  if (from.completed > total) {
    return refused(shown_path(batch.out) + "/runs.csv lists more runs than the shard holds");
  }
  std::fputs(redone_notice(from).c_str(), stderr);

  BatchOutput output(folder, from, options.reports, !stored, check.extra_columns, check.storms);
  ProgressLine progress(stderr, !options.quiet && standard_error_is_terminal(), from.completed,
                        total);
  const BatchPlan plan{folder.path_of(manifest_copy_name), check, batch.shard, from.completed,
                       batch.times};
  FailureSummary& failures = from.failures;
  BatchEnd end = run_batch(plan, *sweep, output, progress, failures);
  try {
    if (reports) reports->sync();
    output.sync();
  } catch (const FileError& failed) {
    if (!end.write_error) end.write_error = failed.what();
  }
  Outcome outcome{failures.count() == 0 ? 0 : status_failed,
                  failures.text(from.completed + end.written)};
  if (end.signal != 0) {
    outcome.message += "kolvat-batch: interrupted, " +
                       std::to_string(from.completed + end.written) + " of " +
                       std::to_string(total) + " runs done in " + shown_path(batch.out) +
                       "; the same command with --resume goes on\n";
    outcome.status = 128 + end.signal;
  }
  if (end.input_error) {
    outcome.message += "kolvat-batch: " + *end.input_error + "\n";
    outcome.status = status_refused;
  }
  if (end.write_error) {
    outcome.message += "kolvat-batch: " + *end.write_error + "\n";
    outcome.status = status_failed;
  }
  if (end.abandoned != 0) {
    sweep.release();  // its threads end with the process
    end_at_once(outcome);
  }
  return outcome;
}

Outcome run_in_folder(const Batch& batch) {
  const RunOptions& options = batch.options;
  ManifestInput input(options.manifest);
  // Soils are named relative to the manifest's folder.
  if (!input.standard_input()) {
    std::error_code error;
    fs::current_path(fs::absolute(options.manifest).parent_path(), error);
    if (error) return refused(shown_path(options.manifest) + ": " + error.message());
  }
  const OutputFolder folder = OutputFolder::open(batch.out, true);
  // The lock before the guard, so that the guard cleans up while the lock
  // is still held.
  DirectoryLock lock;
  StartGuard guard(folder, lock);
  // A folder of no batch is refused before the lock file is made in it;
  // with the lock held, it is looked at again.
  if (!folder.holds(state_file_name)) check_new_folder(folder);
  if (!lock.acquire(folder)) {
    guard.lost();
    return refused(shown_path(batch.out) + " is in use by another kolvat-batch");
  }
  guard.held();
  return run_locked(batch, folder, guard, input);
}

}  // namespace

Outcome run_command(const RunOptions& options) {
  if (options.manifest.empty()) {
    return refused("the manifest's name is empty; name a CSV file, or - for standard input");
  }
  if (options.out.empty()) return refused("--out is empty; name the output folder");
  const std::optional<Shard> shard = parse_shard(options.shard);
  if (!shard) return refused("--shard takes K/N with 1 <= K <= N, not " + shown(options.shard));
  catch_interruptions();
  try {
    if (!options.times.empty() && options.reports) {
      return refused(
          "--times and --reports: a run at given times has no report of its own; "
          "give one of them");
    }
    std::string out = fs::absolute(options.out).lexically_normal().string();
    if (const auto why = times_problem(options.times)) return refused(*why);
    const Batch batch{options, *shard, std::move(out),
                      given_times(options.times, options.time_unit)};
    return run_in_folder(batch);
  } catch (const Interrupted& interrupted) {
    return {128 + interrupted.signal_number(),
            "kolvat-batch: interrupted before the first run; nothing was run\n"};
  } catch (const ManifestError& bad) {  // FILE:LINE:COLUMN: what, as compilers say it
    return {status_refused, std::string(bad.what()) + "\n"};
  } catch (const Refusal& refusal) {
    return refused(refusal.what());
  } catch (const FileError& failed) {
    return refused(failed.what());
  } catch (const std::bad_alloc&) {
    return refused("out of memory");
  } catch (const std::exception& error) {
    return refused(error.what());
  }
}

}  // namespace kolvat::batch
