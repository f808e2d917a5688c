#include "batch/batch_output.hpp"

#include <filesystem>

#include "batch/result_csv.hpp"

namespace kolvat::batch {

namespace {

// A group is written once its rows reach this size.
constexpr std::size_t group_bytes = 1 << 20;

void start_with_header(AppendFile& file, std::string_view header) {
  if (file.committed_size() != 0) return;
  file.append(header);
  file.commit();
}

}  // namespace

BatchOutput::BatchOutput(const std::string& directory, const ResumePoint& from, bool reports)
    : reports_(reports ? directory + "/reports" : ""),
      rows_(directory + "/rows.csv", from.rows_size),
      runs_(directory + "/runs.csv", from.runs_size) {
  start_with_header(rows_, rows_header());
  start_with_header(runs_, runs_header());
  if (reports) {
    std::error_code error;
    std::filesystem::create_directories(reports_, error);
    if (error) throw FileError(reports_, error.message());
  }
}

void BatchOutput::write_report(const RunResult& result) const {
  if (!reports_.empty()) write_whole_file(reports_ + "/" + result.id + ".txt", result.report);
}

void BatchOutput::add(const RunResult& result) {
  append_row_lines(pending_rows_, result);
  append_run_line(pending_runs_, result);
  if (pending_rows_.size() + pending_runs_.size() >= group_bytes) flush();
}

void BatchOutput::flush() {
  if (pending_runs_.empty()) return;
  rows_.append(pending_rows_);
  try {
    runs_.append(pending_runs_);
  } catch (const FileError&) {
    rows_.roll_back();
    throw;
  }
  rows_.commit();
  runs_.commit();
  pending_rows_.clear();
  pending_runs_.clear();
}

void BatchOutput::sync() {
  rows_.sync();
  runs_.sync();
}

}  // namespace kolvat::batch
