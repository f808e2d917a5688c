#include "batch/batch_output.hpp"

#include <utility>
#include <vector>

#include "batch/csv_text.hpp"
#include "batch/result_csv.hpp"
#include "batch/row_digests.hpp"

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

BatchOutput::BatchOutput(const OutputFolder& folder, const ResumePoint& from, bool reports,
                         bool fresh, std::span<const std::string> extra_columns)
    : rows_(folder, "rows.csv", from.rows_size, fresh),
      row_digests_(folder, row_digests_name, from.row_digests_size, fresh),
      runs_(folder, "runs.csv", from.runs_size, fresh) {
  start_with_header(rows_, rows_header());
  start_with_header(row_digests_, row_digests_header());
  if (reports) {
    digests_.emplace(folder, report_digests_name, from.digests_size, fresh);
    start_with_header(*digests_, report_digests_header());
  }
  start_with_header(runs_, runs_header(extra_columns));
}

// The rows' lines first, the run's fields second, the rows' digest line
// third.
void BatchOutput::render_lines(RunResult& result) {
  std::string rows;
  append_row_lines(rows, result);
  std::string fields;
  append_run_fields(fields, result);
  std::string digest;
  append_row_digest(digest, result.id, rows);
  result.client_texts = {std::move(rows), std::move(fields), std::move(digest)};
}

void BatchOutput::add(const RunResult& result, std::span<const std::string> extra) {
  const std::size_t rows_start = pending_rows_.size();
  const bool rendered = result.client_texts.size() == 3;
  if (rendered) {
    pending_rows_ += result.client_texts[0];
    pending_row_digests_ += result.client_texts[2];
  } else {
    append_row_lines(pending_rows_, result);
    append_row_digest(pending_row_digests_, result.id,
                      std::string_view(pending_rows_).substr(rows_start));
  }
  if (digests_) append_report_digest(pending_digests_, result.id, result.report);
  if (rendered) {
    pending_runs_ += result.client_texts[1];
    for (const std::string& field : extra) {
      pending_runs_ += ',';
      append_csv_field(pending_runs_, field);
    }
    pending_runs_ += '\n';
  } else {
    append_run_line(pending_runs_, result, extra);
  }
  if (pending_rows_.size() + pending_runs_.size() >= group_bytes) flush();
}

// runs.csv last, after the rest is synced: a run is listed only once
// everything else of it is on disk.
void BatchOutput::flush() {
  if (pending_runs_.empty()) return;
  std::vector<AppendFile*> appended;
  try {
    for (const auto& [file, bytes] :
         {std::pair{&rows_, &pending_rows_}, std::pair{&row_digests_, &pending_row_digests_}}) {
      file->append(*bytes);
      appended.push_back(file);
    }
    if (digests_) {
      digests_->append(pending_digests_);
      appended.push_back(&*digests_);
    }
    rows_.sync();
    row_digests_.sync();
    runs_.append(pending_runs_);
  } catch (const FileError&) {
    for (AppendFile* file : appended) file->roll_back();
    throw;
  }
  for (AppendFile* file : appended) file->commit();
  runs_.commit();
  pending_rows_.clear();
  pending_row_digests_.clear();
  pending_digests_.clear();
  pending_runs_.clear();
}

void BatchOutput::sync() {
  rows_.sync();
  row_digests_.sync();
  if (digests_) digests_->sync();
  runs_.sync();
}

}  // namespace kolvat::batch
