#include "batch/resume_point.hpp"

#include <optional>
#include <string>

#include "batch/output_records.hpp"
#include "batch/result_csv.hpp"
#include "batch/row_digests.hpp"
#include "batch/shown_text.hpp"
#include "sweep/result_schema.hpp"

namespace kolvat::batch {

namespace {

constexpr const char* runs_name = "runs.csv";

// The reports' lines, read along with the runs.
class ReportCheck {
 public:
  ReportCheck(const OutputFolder& folder, const ReportFiles& reports)
      : reports_(reports), digests_(folder, report_digests_name, 3) {
    readable_ = digests_.read_header(report_digests_header());
  }

  // Whether the next line is that of `id` and its report is the one written.
  bool next_is_whole(const std::string& id) {
    CsvRecord digest;
    return readable_ && digests_.next(digest) && digest.fields[0].text == id &&
           reports_.matches(id, digest.fields[1].text, digest.fields[2].text);
  }
  std::uint64_t end() const { return readable_ ? digests_.end() : 0; }

 private:
  const ReportFiles& reports_;
  OutputRecords digests_;
  bool readable_ = false;
};

}  // namespace

// The files are in run order, so one pass over each suffices. Nothing is
// taken on trust from where a file ends: a power cut may keep a later
// write and lose an earlier one, so each run is checked against its
// digests whatever the other files hold.
ResumePoint find_resume_point(const OutputFolder& folder, const ReportFiles* reports,
                              std::span<const std::string> extra_columns, bool storms) {
  ResumePoint point;
  OutputRecords runs(folder, runs_name, runs_fields(extra_columns, storms));
  if (!runs.read_header(runs_header(extra_columns, storms))) return point;
  point.runs_size = runs.end();
  RowsCheck rows(folder);
  point.rows_size = rows.rows_end();
  point.row_digests_size = rows.digests_end();
  std::optional<RowsCheck> storm_rows;
  if (storms) {
    storm_rows.emplace(folder, storm_row_files());
    point.storm_rows_size = storm_rows->rows_end();
    point.storm_row_digests_size = storm_rows->digests_end();
  }
  std::optional<ReportCheck> report_check;
  if (reports) {
    report_check.emplace(folder, *reports);
    point.digests_size = report_check->end();
  }
  const std::size_t status_field = runs_status_field();
  const std::size_t message_field = run_column_index("message");
  bool whole = true;
  CsvRecord line;
  while (runs.next(line)) {
    const std::string& id = line.fields.front().text;
    whole = whole && rows.next_is_whole(id) && (!storm_rows || storm_rows->next_is_whole(id)) &&
            (!report_check || report_check->next_is_whole(id));
    if (!whole) {
      if (point.first_redone.size() < ResumePoint::redone_ids_kept) {
        point.first_redone.push_back(shown(id));
      }
      ++point.redone;
      continue;
    }
    ++point.completed;
    const std::string& status = line.fields[status_field].text;
    if (status != "ok") point.failures.add(id, status, line.fields[message_field].text);
    point.runs_size = runs.end();
    point.rows_size = rows.rows_end();
    point.row_digests_size = rows.digests_end();
    if (storm_rows) {
      point.storm_rows_size = storm_rows->rows_end();
      point.storm_row_digests_size = storm_rows->digests_end();
    }
    if (report_check) point.digests_size = report_check->end();
  }
  return point;
}

std::string redone_notice(const ResumePoint& point) {
  if (point.redone == 0) return "";
  std::string text = "kolvat-batch: " + std::to_string(point.redone) +
                     (point.redone == 1 ? " run" : " runs") +
                     " listed in runs.csv not complete on disk (rows or report missing or cut "
                     "short) and done again: ";
  for (std::size_t i = 0; i < point.first_redone.size(); ++i) {
    if (i != 0) text += ", ";
    text += point.first_redone[i];
  }
  if (point.redone > point.first_redone.size()) {
    text += " and " + std::to_string(point.redone - point.first_redone.size()) + " more";
  }
  return text + "\n";
}

}  // namespace kolvat::batch
