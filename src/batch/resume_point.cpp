#include "batch/resume_point.hpp"

#include <optional>
#include <string>

#include "batch/output_records.hpp"
#include "batch/result_csv.hpp"
#include "sweep/result_schema.hpp"

namespace kolvat::batch {

namespace {

constexpr const char* runs_name = "runs.csv";
constexpr const char* rows_name = "rows.csv";

// runs.csv as this batch writes it: the schema's columns and the manifest's.
struct RunsLayout {
  std::string header;
  std::size_t fields;
  explicit RunsLayout(std::span<const std::string> extra)
      : header(runs_header(extra)), fields(runs_fields(extra)) {}
};

std::size_t complete_runs(const OutputFolder& folder, const RunsLayout& layout) {
  OutputRecords runs(folder, runs_name, layout.fields);
  if (!runs.read_header(layout.header)) return 0;
  std::size_t count = 0;
  CsvRecord record;
  while (runs.next(record)) ++count;
  return count;
}

struct RowsKept {
  std::uint64_t size = 0;        // bytes of rows.csv that belong to listed runs
  std::size_t runs_covered = 0;  // the listed runs up to the one of the last row
};

// The rows of rows.csv that belong to the first `listed` runs of runs.csv.
// Both files are in run order, so one pass over each suffices.
RowsKept rows_of_listed_runs(const OutputFolder& folder, const RunsLayout& layout,
                             std::size_t listed) {
  RowsKept kept;
  OutputRecords rows(folder, rows_name, row_columns().size());
  if (!rows.read_header(rows_header())) return kept;
  kept.size = rows.end();
  OutputRecords runs(folder, runs_name, layout.fields);
  runs.read_header(layout.header);
  std::size_t runs_read = 0;
  bool have_run = false;
  CsvRecord run;
  CsvRecord row;
  while (rows.next(row)) {
    const std::string& id = row.fields.front().text;
    while (!have_run || run.fields.front().text != id) {
      if (runs_read == listed || !runs.next(run)) return kept;
      ++runs_read;
      have_run = true;
    }
    kept.size = rows.end();
    kept.runs_covered = runs_read;
  }
  return kept;
}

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

// Past the run of the last row kept, only runs that cannot have rows (read
// errors end before the first) are taken as complete. A kill leaves the
// files in the order they were written, so this only redoes a few runs that
// ended early; a power cut may keep a later write and lose an earlier one,
// and then it drops the runs whose rows or report were lost.
ResumePoint find_resume_point(const OutputFolder& folder, const ReportFiles* reports,
                              std::span<const std::string> extra_columns) {
  ResumePoint point;
  const RunsLayout layout(extra_columns);
  const RowsKept rows = rows_of_listed_runs(folder, layout, complete_runs(folder, layout));
  OutputRecords runs(folder, runs_name, layout.fields);
  if (!runs.read_header(layout.header)) return point;
  point.runs_size = runs.end();
  std::optional<ReportCheck> report_check;
  if (reports) {
    report_check.emplace(folder, *reports);
    point.digests_size = report_check->end();
  }
  CsvRecord line;
  while (runs.next(line)) {
    const std::string& status = line.fields[runs_status_field()].text;
    if (point.completed >= rows.runs_covered && status != "read_error") break;
    if (report_check && !report_check->next_is_whole(line.fields[0].text)) break;
    ++point.completed;
    if (status != "ok") ++point.failed;
    point.runs_size = runs.end();
    if (report_check) point.digests_size = report_check->end();
  }
  point.rows_size = point.completed == rows.runs_covered
                        ? rows.size
                        : rows_of_listed_runs(folder, layout, point.completed).size;
  return point;
}

}  // namespace kolvat::batch
