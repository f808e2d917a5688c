#include "batch/batch_output.hpp"

#include <filesystem>

#include "batch/result_csv.hpp"

namespace kolvat::batch {

namespace {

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
  start_with_header(rows_, rows_header);
  start_with_header(runs_, runs_header);
  if (reports) {
    std::error_code error;
    std::filesystem::create_directories(reports_, error);
    if (error) throw FileError(reports_, error.message());
  }
}

void BatchOutput::write(const RunResult& result) {
  if (!reports_.empty()) write_file_atomically(reports_ + "/" + result.id + ".txt", result.report);
  buffer_.clear();
  append_row_lines(buffer_, result);
  rows_.append(buffer_);
  buffer_.clear();
  append_run_line(buffer_, result);
  try {
    runs_.append(buffer_);
  } catch (const FileError&) {
    rows_.roll_back();
    throw;
  }
  rows_.commit();
  runs_.commit();
}

void BatchOutput::sync() {
  rows_.sync();
  runs_.sync();
}

void remove_temporary_reports(const std::string& directory) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory + "/reports", error)) {
    if (entry.path().extension() == ".tmp") std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace kolvat::batch
