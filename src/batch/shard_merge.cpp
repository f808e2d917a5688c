/*
 * Joins the output folders of a batch's shards into one folder that reads as the output of a
 * single unsharded run. Each folder is first opened and compared with the first one given, which
 * yields a plan holding one reader per shard. The merge then takes one run at a time from the
 * readers in turn, restoring the manifest's order, and checks rows and reports against their
 * digests as they pass. Everything is written to a temporary folder beside the target, with the
 * batch state last, and that folder is renamed into place at the end. A failure on the way throws
 * and removes the temporary folder.
 */
#include "batch/shard_merge.hpp"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_set>

#include "batch/append_file.hpp"
#include "batch/batch_start.hpp"
#include "batch/batch_state.hpp"
#include "batch/directory_lock.hpp"
#include "batch/fnv1a.hpp"
#include "batch/folder_writer.hpp"
#include "batch/output_records.hpp"
#include "batch/report_files.hpp"
#include "batch/result_csv.hpp"
#include "batch/row_digests.hpp"
#include "batch/shard.hpp"
#include "batch/shown_text.hpp"

#if defined(_WIN32)
#include <process.h>
#define KOLVAT_PROCESS_ID _getpid()
#else
#include <unistd.h>
#define KOLVAT_PROCESS_ID getpid()
#endif

namespace kolvat::batch {

namespace {

namespace fs = std::filesystem;

// One shard folder, read run by run, each run's rows and report checked
// against their digests.
class ShardReader {
 public:
  // `extra_columns`: the manifest's own columns, after the schema's in runs.csv.
  // A batch of `storms` has storm rows as well.
  ShardReader(OutputFolder folder, Shard shard, bool reports,
              const std::vector<std::string>& extra_columns, bool storms)
      : folder_(std::move(folder)),
        shard_(shard),
        runs_(folder_, "runs.csv", runs_fields(extra_columns, storms)),
        rows_(folder_) {
    // Reading the header here also moves the reader on to the first run, so next() can start
    // straight away. An end offset of 0 is how RowsCheck reports a file without its header.
    if (!runs_.read_header(runs_header(extra_columns, storms)) || rows_.rows_end() == 0) {
      fail("not the output of a batch");
    }
    if (storms) {
      storm_rows_.emplace(folder_, storm_row_files());
      if (storm_rows_->rows_end() == 0) fail("no storm_rows.csv, not the output of a batch");
    }
    // The report readers exist just when the batch kept reports; next() and read_report() take
    // their presence as the sign that a report is due.
    if (reports) {
      reports_.emplace(folder_.folder(reports_folder_name));
      digests_.emplace(folder_, report_digests_name, 3);
      if (!digests_->read_header(report_digests_header())) fail("no reports.csv");
    }
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw MergeError(shown_path(folder_.path()) + ": " + what);
  }

  const Shard& shard() const { return shard_; }

  // The next run's line, its rows and its report's line and report; false
  // when the shard has no more complete runs.
  bool next(std::string& run, std::string& rows, std::string& storm_rows, std::string& digest,
            std::string& report) {
    CsvRecord record;
    if (!runs_.next(record)) return false;
    // Kept beyond this call because read_report(), the error messages and the merge loop refer to
    // the run by it.
    id_ = record.fields.front().text;
    run.clear();
    append_record(run, record);
    // The rows are read in step with runs.csv, so a call of next() uses up one run in each file. A
    // shard whose rows stop early is refused here rather than merged with a gap.
    if (!rows_.next_is_whole(id_, &rows)) {
      fail("its rows.csv lacks rows of run " + in_quotes(id_) +
           ", which its runs.csv lists (cut short or damaged); resume the shard first");
    }
    if (storm_rows_ && !storm_rows_->next_is_whole(id_, &storm_rows)) {
      fail("its storm_rows.csv lacks rows of run " + in_quotes(id_) +
           ", which its runs.csv lists (cut short or damaged); resume the shard first");
    }
    if (reports_) read_report(digest, report);
    return true;
  }

  const std::string& id() const { return id_; }
  // Whether rows are left that belong to no run read.
  bool rows_left() { return rows_.rows_left() || (storm_rows_ && storm_rows_->rows_left()); }

 private:
  // The report of the run just read, checked against its line.
  void read_report(std::string& digest, std::string& report) {
    CsvRecord line;
    // The line must be that of the same run: reports.csv is read in the order of runs.csv, so
    // another id means a line is absent or out of place.
    if (!digests_->next(line) || line.fields[0].text != id_) {
      fail("reports.csv does not list the report of " + shown(id_));
    }
    if (!reports_->matches(id_, line.fields[1].text, line.fields[2].text)) {
      fail("the report of " + shown(id_) + " is missing or damaged; resume the shard first");
    }
    // Dereferenced without a test because matches() has just found this report to agree with its
    // size and hash.
    report = *reports_->folder().read_whole(id_ + ".txt");
    digest.clear();
    append_record(digest, line);
  }

  // Declared before the readers, since members are initialised in this order and the readers are
  // constructed from it.
  OutputFolder folder_;
  Shard shard_;
  OutputRecords runs_;
  RowsCheck rows_;
  std::optional<RowsCheck> storm_rows_;
  std::optional<ReportFiles> reports_;
  std::optional<OutputRecords> digests_;
  std::string id_;
};

// What add_shard() gathers folder by folder. An empty `first` means no folder has been added yet,
// and the shard K/N sits at index K - 1 of `shards`.
struct MergePlan {
  std::vector<std::unique_ptr<ShardReader>> shards;  // by K
  std::string first;                                 // the first folder, as given
  std::string state_text;                            // of the first shard
  std::vector<std::string> extra_columns;            // of the manifest the shards share
  bool storms = false;                               // a batch of storms
  BatchState state;                                  // of the merged batch
};

// What the shards of one batch share.
constexpr const char* shared_keys[] = {
    "manifest-fnv1a64", "manifest-runs", "soils-fnv1a64", "on-bracket",     "reports",
    "invalid-soil",     "times",         "numerics",      "storms-fnv1a64", "storm-rows"};

// Checks one folder and puts its reader into the plan. The first folder sets the terms (count,
// state, extra columns, storms) and later ones must agree with them. Any disagreement throws
// MergeError before anything is written.
void add_shard(MergePlan& plan, const std::string& path, std::size_t folders) {
  OutputFolder folder = OutputFolder::open(path, false);
  const std::optional<std::string> state = folder.read_whole(state_file_name);
  const std::string named = shown_path(path);
  if (!state) throw MergeError(named + ": no batch.state, not the output of a batch");
  // Asked before parsing, so that a refusal over the writer is reported as such and not as a
  // damaged state.
  if (const std::optional<std::string> writer = writer_refusal(*state)) {
    throw MergeError(named + ": " + *writer);
  }
  const std::optional<BatchState> parsed = BatchState::parse(*state);
  if (!parsed) {
    throw MergeError(named + ": its batch.state is damaged or of another version of kolvat-batch");
  }
  const std::optional<Shard> shard = parse_shard(parsed->shard);
  if (!shard) throw MergeError(named + ": batch.state names no shard");
  if (plan.first.empty()) {
    // Checked before anything is made of the count, however large it is.
    if (shard->n != folders) {
      throw MergeError(named + ": shard " + shard->text() + " is one of " +
                       std::to_string(shard->n) + " shards, but " + std::to_string(folders) +
                       " folders are given");
    }
    plan.first = path;
    plan.state_text = *state;
    plan.extra_columns = manifest_extra_columns(folder.path_of(manifest_copy_name));
    plan.storms = parsed->storms != "none";
    plan.shards.resize(shard->n);
  }
  // Compared as the text in the state files, not as parsed values. The shard is left out of the
  // keys because it is what must differ between the folders.
  for (const char* key : shared_keys) {
    if (state_value(*state, key) != state_value(plan.state_text, key)) {
      throw MergeError(named + ": another batch than " + shown_path(plan.first) + " (" + key + ")");
    }
  }
  if (shard->n != plan.shards.size()) {
    throw MergeError(named + ": shard " + shard->text() + " of another division than " +
                     shown_path(plan.first));
  }
  // The number of folders equals N and a slot cannot be filled twice, so once every folder is
  // added no slot is empty. Write_merged() relies on this when it dereferences them.
  auto& slot = plan.shards[shard->k - 1];
  if (slot) throw MergeError(named + ": shard " + shard->text() + " given twice");
  slot = std::make_unique<ShardReader>(std::move(folder), *shard,
                                       state_value(*state, "reports") == "yes", plan.extra_columns,
                                       plan.storms);
}

MergePlan plan_merge(const std::vector<std::string>& folders) {
  MergePlan plan;
  for (const std::string& folder : folders) add_shard(plan, folder, folders.size());
  // This text was already parsed in add_shard(), so the result is known to hold a value.
  plan.state = *BatchState::parse(plan.state_text);
  plan.state.shard = "1/1";
  plan.state.written_by = version_text;  // the merged folder is this kolvat-batch's
  return plan;
}

// Takes the text only if it is hexadecimal to its last character: "ff" gives 255, while "ffz"
// stops before the z and is refused, as are empty text and a number beyond 64 bits.
bool read_hex(const std::string& text, std::uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
  return !text.empty() && error == std::errc() && stop == end;
}

// The first shard's copy of a file the shards share, checked against the
// hash the state gives it.
std::string shared_file(const std::string& folder, const char* name, std::uint64_t hash) {
  const OutputFolder shard = OutputFolder::open(folder, false);
  const std::optional<std::string> bytes = shard.read_whole(name);
  if (!bytes || fnv1a64(*bytes) != hash) {
    throw MergeError(shown_path(folder) + ": its " + name + " is missing or damaged");
  }
  return *bytes;
}

// The merged batch's files, in `folder`.
void write_merged(MergePlan& plan, const OutputFolder& folder) {
  const BatchState& state = plan.state;
  folder.write_atomically(manifest_copy_name,
                          shared_file(plan.first, manifest_copy_name, state.manifest_hash));
  folder.write_atomically(soils_name, shared_file(plan.first, soils_name, state.soils_hash));
  std::optional<AppendFile> storm_rows;
  std::optional<AppendFile> storm_row_digests;
  if (plan.storms) {
    std::uint64_t storms_hash = 0;
    read_hex(state.storms, storms_hash);
    folder.write_atomically(storms_name, shared_file(plan.first, storms_name, storms_hash));
    storm_rows.emplace(folder, storm_rows_name, 0, true);
    storm_row_digests.emplace(folder, storm_row_digests_name, 0, true);
    storm_rows->append(storm_rows_header());
    storm_row_digests->append(row_digests_header());
  }
  std::optional<ReportFiles> reports;
  std::optional<AppendFile> digests;
  if (state.reports) {
    reports.emplace(folder.folder(reports_folder_name));
    digests.emplace(folder, report_digests_name, 0, true);
    digests->append(report_digests_header());
  }
  AppendFile runs(folder, "runs.csv", 0, true);
  AppendFile rows(folder, "rows.csv", 0, true);
  AppendFile row_digests(folder, row_digests_name, 0, true);
  runs.append(runs_header(plan.extra_columns, plan.storms));
  rows.append(rows_header());
  row_digests.append(row_digests_header());
  std::string row_digest;
  std::string run, run_rows, run_storm_rows, digest, report;
  std::unordered_set<std::string> ids;
  // Deals the runs back in manifest order. With 3 shards, index 4 gives 4 % 3 = 1, the reader of
  // shard 2/3, whose runs are the 2nd, 5th, 8th and so on; index 4 is the 5th run.
  for (std::size_t index = 0; index < state.manifest_runs; ++index) {
    ShardReader& shard = *plan.shards[index % plan.shards.size()];
    if (!shard.next(run, run_rows, run_storm_rows, digest, report)) {
      shard.fail("shard " + shard.shard().text() + " is not complete; resume it first");
    }
    // Ids are compared across shards here, since a reader sees just its own runs.
    if (!ids.insert(shard.id()).second) shard.fail("id " + shard.id() + " appears more than once");
    if (reports) {
      reports->write(shard.id(), report);
      digests->append(digest);
    }
    rows.append(run_rows);
    // Cleared first because append_row_digest() adds to the string. The digest is computed from
    // the rows being written rather than carried over from the shard.
    row_digest.clear();
    append_row_digest(row_digest, shard.id(), run_rows);
    row_digests.append(row_digest);
    if (storm_rows) {
      storm_rows->append(run_storm_rows);
      row_digest.clear();
      append_row_digest(row_digest, shard.id(), run_storm_rows);
      storm_row_digests->append(row_digest);
    }
    runs.append(run);
  }
  // By now the shards must be used up. A further run, or rows that belong to no run, means a shard
  // holds more than its part of the manifest.
  for (const auto& shard : plan.shards) {
    if (shard->next(run, run_rows, run_storm_rows, digest, report) || shard->rows_left()) {
      shard->fail("runs or rows beyond its shard of the manifest");
    }
  }
  if (reports) reports->sync();
  runs.sync();
  rows.sync();
  row_digests.sync();
  if (storm_rows) {
    storm_rows->sync();
    storm_row_digests->sync();
  }
  if (digests) digests->sync();
  // Written after the syncs because this file is what marks a folder as holding a batch.
  folder.write_atomically(state_file_name, state.text());
}

// A folder beside `out` of a name no other merge uses.
std::string aside_of(const std::string& out) {
  // For /data/out and process 4242 this gives /data/.out.merging-4242. Sharing the parent folder
  // lets the finished folder be moved by a rename instead of a copy.
  const fs::path path(out);
  std::string name = ".";
  name += path.filename().string();
  name += ".merging-";
  name += std::to_string(KOLVAT_PROCESS_ID);
  return (path.parent_path() / name).string();
}

void check_target(const std::string& out) {
  std::error_code error;
  // The status of the link itself is taken, so a symbolic link that points nowhere still counts as
  // something present.
  if (!fs::exists(fs::symlink_status(out, error))) return;
  const OutputFolder folder = OutputFolder::open(out, false);
  if (folder.holds(state_file_name)) throw MergeError(shown_path(out) + " already holds a batch");
  if (!folder.names().empty()) {
    throw MergeError(shown_path(out) + " is not empty; merge into a new or empty folder");
  }
}

// Puts the finished folder in place of `out`, which is missing or empty.
void put_in_place(const std::string& aside, const std::string& out) {
  std::error_code error;
#if defined(_WIN32)
  fs::remove(out, error);  // Windows renames over no folder, even an empty one
#endif
  // On POSIX systems a rename replaces an empty folder but fails on one with content, so files
  // that appeared in the target since check_target() are not overwritten.
  fs::rename(aside, out, error);
  if (error) {
    // Tells a batch that has taken the target in the meantime from other failures of the rename.
    if (fs::exists(fs::path(out) / state_file_name)) {
      throw MergeError(shown_path(out) + " already holds a batch");
    }
    throw FileError(out, error.message());
  }
}

}  // namespace

void merge_shards(const std::vector<std::string>& folders, const std::string& target) {
  if (folders.empty()) throw MergeError("no shard folders to merge");
  if (target.empty()) throw MergeError("--out is empty; name the merged folder");
  fs::path path = fs::absolute(target).lexically_normal();
  // For "out/" the normalised path ends in a separator and has no file name, which aside_of()
  // needs to build its own.
  if (!path.has_filename()) path = path.parent_path();  // "out/"
  const std::string out = path.string();
  check_target(out);
  // Planned before the temporary folder is made, so shards that do not fit together are refused
  // with nothing written.
  MergePlan plan = plan_merge(folders);
  const std::string aside = aside_of(out);
  std::error_code ignored;
  // Clears what an earlier process with the same id may have left under this name.
  fs::remove_all(aside, ignored);
  try {
    {
      // The inner block destroys the lock and then the folder object before the rename moves the
      // folder they refer to.
      const OutputFolder folder = OutputFolder::open(aside, true);
      DirectoryLock lock;
      lock.acquire(folder);
      write_merged(plan, folder);
    }
    put_in_place(aside, out);
  } catch (...) {
    // Errors of the removal are ignored so that the caller gets the exception that stopped the
    // merge.
    fs::remove_all(aside, ignored);
    throw;
  }
}

}  // namespace kolvat::batch
