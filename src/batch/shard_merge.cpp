#include "batch/shard_merge.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_set>

#include "batch/append_file.hpp"
#include "batch/batch_state.hpp"
#include "batch/directory_lock.hpp"
#include "batch/line_reader.hpp"
#include "batch/result_csv.hpp"
#include "batch/shard.hpp"

namespace kolvat::batch {

namespace {

// The value of `key` in a state text.
std::string state_value(const std::string& state, const std::string& key) {
  const std::size_t at = state.find("\n" + key + " ");
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size() + 2;
  return state.substr(start, state.find('\n', start) - start);
}

// One shard folder, read run by run.
class ShardReader {
 public:
  ShardReader(std::string folder, Shard shard)
      : folder_(std::move(folder)),
        shard_(shard),
        runs_(folder_ + "/runs.csv"),
        rows_(folder_ + "/rows.csv") {
    std::string header;
    if (!runs_.next(header) || header + "\n" != runs_header() || !rows_.next(header) ||
        header + "\n" != rows_header()) {
      throw MergeError(folder_ + ": not the output of a batch");
    }
    have_row_ = rows_.next(row_);
  }

  const std::string& folder() const { return folder_; }
  const Shard& shard() const { return shard_; }

  // The next run's line (with its line end) and its rows; false when the
  // shard has no more complete runs.
  bool next(std::string& run, std::string& rows) {
    if (!runs_.next(run)) return false;
    const std::string_view id = first_field(run);
    rows.clear();
    while (have_row_ && first_field(row_) == id) {
      rows += row_;
      rows += '\n';
      have_row_ = rows_.next(row_);
    }
    run += '\n';
    return true;
  }

  // Whether rows are left that belong to no run read.
  bool rows_left() const { return have_row_; }

 private:
  std::string folder_;
  Shard shard_;
  LineReader runs_;
  LineReader rows_;
  std::string row_;
  bool have_row_ = false;
};

struct MergePlan {
  std::vector<std::unique_ptr<ShardReader>> shards;  // by K
  BatchState state;                                  // of the merged batch
  std::size_t runs = 0;
};

MergePlan plan_merge(const std::vector<std::string>& folders) {
  MergePlan plan;
  std::string first_state;
  for (const std::string& folder : folders) {
    const std::optional<std::string> state = stored_state(folder);
    if (!state) throw MergeError(folder + ": no batch.state, not the output of a batch");
    const std::optional<Shard> shard = parse_shard(state_value(*state, "shard"));
    if (!shard) throw MergeError(folder + ": batch.state names no shard");
    if (first_state.empty()) {
      first_state = *state;
      plan.state.shard = "1/1";
      plan.state.on_bracket = state_value(*state, "on-bracket");
      plan.state.reports = state_value(*state, "reports") == "yes";
      plan.state.run_invalid_soil = state_value(*state, "invalid-soil") == "run";
      plan.state.manifest_hash = std::stoull(state_value(*state, "manifest-fnv1a64"), nullptr, 16);
      plan.runs = plan.state.manifest_runs = std::stoull(state_value(*state, "manifest-runs"));
      plan.shards.resize(shard->n);
    }
    for (const char* key :
         {"manifest-fnv1a64", "manifest-runs", "on-bracket", "reports", "invalid-soil"}) {
      if (state_value(*state, key) != state_value(first_state, key)) {
        throw MergeError(folder + ": another batch than " + folders.front() + " (" + key + ")");
      }
    }
    if (shard->n != plan.shards.size()) {
      throw MergeError(folder + ": shard " + shard->text() + " of another division than " +
                       folders.front());
    }
    auto& slot = plan.shards[shard->k - 1];
    if (slot) throw MergeError(folder + ": shard " + shard->text() + " given twice");
    slot = std::make_unique<ShardReader>(folder, *shard);
  }
  for (std::size_t k = 0; k < plan.shards.size(); ++k) {
    if (!plan.shards[k]) {
      throw MergeError("shard " + Shard{k + 1, plan.shards.size()}.text() + " is missing");
    }
  }
  return plan;
}

void copy_report(const std::string& from_folder, std::string_view id, const std::string& out) {
  const std::string name = "/reports/" + std::string(id) + ".txt";
  std::error_code error;
  std::filesystem::copy_file(from_folder + name, out + name,
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) throw FileError(from_folder + name, error.message());
}

}  // namespace

void merge_shards(const std::vector<std::string>& folders, const std::string& out) {
  if (folders.empty()) throw MergeError("no shard folders to merge");
  MergePlan plan = plan_merge(folders);
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) throw FileError(out, error.message());
  DirectoryLock lock;
  if (!lock.acquire(out)) throw MergeError(out + " is in use by another batch");
  if (stored_state(out) || std::filesystem::exists(out + "/runs.csv")) {
    throw MergeError(out + " already holds a batch");
  }
  if (plan.state.reports) std::filesystem::create_directories(out + "/reports");
  AppendFile runs(out + "/runs.csv", 0);
  AppendFile rows(out + "/rows.csv", 0);
  runs.append(runs_header());
  rows.append(rows_header());
  std::string run;
  std::string run_rows;
  std::unordered_set<std::string> ids;
  for (std::size_t index = 0; index < plan.runs; ++index) {
    ShardReader& shard = *plan.shards[index % plan.shards.size()];
    if (!shard.next(run, run_rows)) {
      throw MergeError(shard.folder() + ": shard " + shard.shard().text() +
                       " is not complete; resume it first");
    }
    if (!ids.emplace(first_field(run)).second) {
      throw MergeError(shard.folder() + ": id " + std::string(first_field(run)) +
                       " appears more than once");
    }
    if (plan.state.reports) copy_report(shard.folder(), first_field(run), out);
    rows.append(run_rows);
    runs.append(run);
  }
  for (const auto& shard : plan.shards) {
    std::string extra;
    std::string extra_rows;
    if (shard->next(extra, extra_rows) || shard->rows_left()) {
      throw MergeError(shard->folder() + ": runs or rows beyond its shard of the manifest");
    }
  }
  runs.sync();
  rows.sync();
  write_file_atomically(out + "/batch.state", plan.state.text());
}

}  // namespace kolvat::batch
