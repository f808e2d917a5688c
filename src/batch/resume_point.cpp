#include "batch/resume_point.hpp"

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

// The rows of rows.csv that belong to the first `completed` runs of
// runs.csv. Both files are in run order, so one pass over each suffices.
std::uint64_t rows_of_completed_runs(const std::string& directory, std::size_t completed) {
  LineReader rows(directory + "/rows.csv");
  if (!read_header(rows, rows_header)) return 0;
  LineReader runs(directory + "/runs.csv");
  std::string run;
  runs.next(run);  // the header
  std::size_t runs_read = 0;
  bool have_run = false;
  std::uint64_t kept = rows.end();
  std::string row;
  while (rows.next(row)) {
    const std::string_view id = first_field(row);
    while (!have_run || first_field(run) != id) {
      if (runs_read == completed || !runs.next(run)) return kept;
      ++runs_read;
      have_run = true;
    }
    kept = rows.end();
  }
  return kept;
}

}  // namespace

ResumePoint find_resume_point(const std::string& directory) {
  ResumePoint point;
  LineReader runs(directory + "/runs.csv");
  if (!read_header(runs, runs_header)) return point;
  std::string line;
  while (runs.next(line)) {
    ++point.completed;
    if (second_field(line) != "ok") ++point.failed;
  }
  point.runs_size = runs.end();
  point.rows_size = rows_of_completed_runs(directory, point.completed);
  return point;
}

}  // namespace kolvat::batch
