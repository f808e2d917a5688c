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
  // Committed at once, so that rolling back the first group keeps the header.
  file.commit();
}

}  // namespace

BatchOutput::BatchOutput(const OutputFolder& folder, const ResumePoint& from, bool reports,
                         bool fresh, std::span<const std::string> extra_columns, bool storms)
    : rows_(folder, "rows.csv", from.rows_size, fresh),
      row_digests_(folder, row_digests_name, from.row_digests_size, fresh),
      runs_(folder, "runs.csv", from.runs_size, fresh),
      storms_(storms) {
  start_with_header(rows_, rows_header());
  start_with_header(row_digests_, row_digests_header());
  if (storms) {
    storm_rows_.emplace(folder, storm_rows_name, from.storm_rows_size, fresh);
    storm_row_digests_.emplace(folder, storm_row_digests_name, from.storm_row_digests_size, fresh);
    start_with_header(*storm_rows_, storm_rows_header());
    start_with_header(*storm_row_digests_, row_digests_header());
  }
  if (reports) {
    digests_.emplace(folder, report_digests_name, from.digests_size, fresh);
    start_with_header(*digests_, report_digests_header());
  }
  start_with_header(runs_, runs_header(extra_columns, storms));
}

// The rows' lines first, the run's fields second, the rows' digest line
// third, then its storm rows and their digest line.
void BatchOutput::render_lines(RunResult& result, bool storms) {
  std::string rows;
  append_row_lines(rows, result);
  std::string fields;
  append_run_fields(fields, result, storms);
  std::string digest;
  append_row_digest(digest, result.id, rows);
  std::string storm_rows;
  append_storm_row_lines(storm_rows, result);
  std::string storm_digest;
  append_row_digest(storm_digest, result.id, storm_rows);
  result.client_texts = {std::move(rows), std::move(fields), std::move(digest),
                         std::move(storm_rows), std::move(storm_digest)};
  // A long storm's rows are many: once rendered, only their text is kept
  // while the run waits its turn to be written.
  if (result.storm && result.storm->run) std::vector<StormRow>().swap(result.storm->run->rows);
}

namespace {

// Appends the run's lines of a rows file and their digest line: those
// rendered on its thread, or else made now.
void add_rows(std::string& rows, std::string& digests, const RunResult& result,
              const std::string* rendered, const std::string* rendered_digest,
              void (*append)(std::string&, const RunResult&)) {
  if (rendered) {
    rows += *rendered;
    digests += *rendered_digest;
    return;
  }
  const std::size_t start = rows.size();
  append(rows, result);
  append_row_digest(digests, result.id, std::string_view(rows).substr(start));
}

}  // namespace

void BatchOutput::add(const RunResult& result, std::span<const std::string> extra) {
  const bool rendered = result.client_texts.size() == 5;
  const auto text = [&](std::size_t k) { return rendered ? &result.client_texts[k] : nullptr; };
  add_rows(pending_rows_, pending_row_digests_, result, text(0), text(2), append_row_lines);
  if (storms_) {
    add_rows(pending_storm_rows_, pending_storm_row_digests_, result, text(3), text(4),
             append_storm_row_lines);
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
    append_run_line(pending_runs_, result, extra, storms_);
  }
  if (pending_rows_.size() + pending_storm_rows_.size() + pending_runs_.size() >= group_bytes) {
    flush();
  }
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
    if (storms_) {
      for (const auto& [file, bytes] :
           {std::pair{&*storm_rows_, &pending_storm_rows_},
            std::pair{&*storm_row_digests_, &pending_storm_row_digests_}}) {
        file->append(*bytes);
        appended.push_back(file);
      }
    }
    if (digests_) {
      digests_->append(pending_digests_);
      appended.push_back(&*digests_);
    }
    rows_.sync();
    row_digests_.sync();
    if (storms_) {
      storm_rows_->sync();
      storm_row_digests_->sync();
    }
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
  pending_storm_rows_.clear();
  pending_storm_row_digests_.clear();
}

void BatchOutput::sync() {
  rows_.sync();
  row_digests_.sync();
  if (storms_) {
    storm_rows_->sync();
    storm_row_digests_->sync();
  }
  if (digests_) digests_->sync();
  runs_.sync();
}

}  // namespace kolvat::batch
