#include "batch/resume_point.hpp"

#include <filesystem>
#include <utility>

#include "batch/line_reader.hpp"
#include "batch/result_csv.hpp"

namespace kolvat::batch {

namespace {

bool read_header(LineReader& reader, std::string_view header) {
  std::string line;
  return reader.next(line) && line == header.substr(0, header.size() - 1);
}

std::string_view second_field(std::string_view line) {
  const std::size_t start = line.find(',') + 1;
  return line.substr(start, line.find(',', start) - start);
}

std::size_t complete_runs(const std::string& directory) {
  LineReader runs(directory + "/runs.csv");
  std::string line;
  std::size_t count = 0;
  if (!read_header(runs, runs_header())) return 0;
  while (runs.next(line)) ++count;
  return count;
}

struct RowsKept {
  std::uint64_t size = 0;        // bytes of rows.csv that belong to listed runs
  std::size_t runs_covered = 0;  // the listed runs up to the one of the last row
};

// The rows of rows.csv that belong to the first `listed` runs of runs.csv.
// Both files are in run order, so one pass over each suffices.
RowsKept rows_of_listed_runs(const std::string& directory, std::size_t listed) {
  RowsKept kept;
  LineReader rows(directory + "/rows.csv");
  if (!read_header(rows, rows_header())) return kept;
  kept.size = rows.end();
  LineReader runs(directory + "/runs.csv");
  std::string run;
  runs.next(run);  // the header
  std::size_t runs_read = 0;
  bool have_run = false;
  std::string row;
  while (rows.next(row)) {
    const std::string_view id = first_field(row);
    while (!have_run || first_field(run) != id) {
      if (runs_read == listed || !runs.next(run)) return kept;
      ++runs_read;
      have_run = true;
    }
    kept.size = rows.end();
    kept.runs_covered = runs_read;
  }
  return kept;
}

}  // namespace

// Past the run of the last row kept, only runs that cannot have rows (read
// errors end before the first) are taken as complete. A kill leaves the
// files in the order they were written, so this only redoes a few runs that
// ended early; a power cut may keep a later write and lose an earlier one,
// and then it drops the runs whose rows or report were lost.
ResumePoint find_resume_point(const std::string& directory, bool reports) {
  ResumePoint point;
  const RowsKept rows = rows_of_listed_runs(directory, complete_runs(directory));
  LineReader runs(directory + "/runs.csv");
  if (!read_header(runs, runs_header())) return point;
  point.runs_size = runs.end();
  std::string line;
  while (runs.next(line)) {
    const std::string_view status = second_field(line);
    if (point.completed >= rows.runs_covered && status != "read_error") break;
    std::error_code error;
    if (reports && !std::filesystem::exists(
                       directory + "/reports/" + std::string(first_field(line)) + ".txt", error)) {
      break;
    }
    ++point.completed;
    if (status != "ok") ++point.failed;
    point.runs_size = runs.end();
  }
  point.rows_size = point.completed == rows.runs_covered
                        ? rows.size
                        : rows_of_listed_runs(directory, point.completed).size;
  return point;
}

}  // namespace kolvat::batch
