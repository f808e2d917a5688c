#include "batch/batch_output.hpp"

#include "batch/csv_text.hpp"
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

BatchOutput::BatchOutput(const OutputFolder& folder, const ResumePoint& from, bool reports,
                         bool fresh, std::span<const std::string> extra_columns)
    : rows_(folder, "rows.csv", from.rows_size, fresh),
      runs_(folder, "runs.csv", from.runs_size, fresh) {
  start_with_header(rows_, rows_header());
  if (reports) {
    digests_.emplace(folder, report_digests_name, from.digests_size, fresh);
    start_with_header(*digests_, report_digests_header());
  }
  start_with_header(runs_, runs_header(extra_columns));
}

// The rows' lines first, the run's fields second.
void BatchOutput::render_lines(RunResult& result) {
  std::string rows;
  append_row_lines(rows, result);
  std::string fields;
  append_run_fields(fields, result);
  result.client_texts = {std::move(rows), std::move(fields)};
}

void BatchOutput::add(const RunResult& result, std::span<const std::string> extra) {
  const bool rendered = result.client_texts.size() == 2;
  if (rendered) {
    pending_rows_ += result.client_texts[0];
  } else {
    append_row_lines(pending_rows_, result);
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

// runs.csv last: a run is listed only once everything else of it is written.
void BatchOutput::flush() {
  if (pending_runs_.empty()) return;
  rows_.append(pending_rows_);
  try {
    if (digests_) digests_->append(pending_digests_);
    try {
      runs_.append(pending_runs_);
    } catch (const FileError&) {
      if (digests_) digests_->roll_back();
      throw;
    }
  } catch (const FileError&) {
    rows_.roll_back();
    throw;
  }
  rows_.commit();
  if (digests_) digests_->commit();
  runs_.commit();
  pending_rows_.clear();
  pending_digests_.clear();
  pending_runs_.clear();
}

void BatchOutput::sync() {
  rows_.sync();
  if (digests_) digests_->sync();
  runs_.sync();
}

}  // namespace kolvat::batch
