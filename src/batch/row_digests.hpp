#pragma once
// The count, size and hash of every listed run's rows, kept in
// DIR/row_digests.csv in the order of runs.csv, as reports.csv keeps those
// of the reports. A resume and a merge check each run's rows in rows.csv
// against its line, so that a run whose rows a power cut cut short, lost or
// left as zeros is never taken for a complete one.

#include <cstdint>
#include <string>
#include <string_view>

#include "batch/output_folder.hpp"
#include "batch/output_records.hpp"

namespace kolvat::batch {

inline constexpr const char* row_digests_name = "row_digests.csv";
// The same of a batch of storms' storm_rows.csv, with a line for every run
// (0 rows for a run of constant rain).
inline constexpr const char* storm_row_digests_name = "storm_row_digests.csv";

// A file of rows and the file of its digests.
struct RowFiles {
  const char* rows;
  const std::string& header;  // of the rows, with its line end
  const char* digests;
};
// rows.csv and row_digests.csv; storm_rows.csv and storm_row_digests.csv.
RowFiles solution_row_files();
RowFiles storm_row_files();

// The header of row_digests.csv, with its line end.
const std::string& row_digests_header();
// Appends the line of row_digests.csv for run `id` whose lines of rows.csv
// are `rows`.
void append_row_digest(std::string& out, std::string_view id, std::string_view rows);

// rows.csv read run by run along row_digests.csv, each run's rows checked
// against its line.
class RowsCheck {
 public:
  // A missing or headless file reads as no runs.
  explicit RowsCheck(const OutputFolder& folder, RowFiles files = solution_row_files());
  ~RowsCheck();
  RowsCheck(const RowsCheck&) = delete;
  RowsCheck& operator=(const RowsCheck&) = delete;

  // Whether the next line of row_digests.csv is that of `id` and the next
  // bytes of rows.csv are its rows, whole: as many lines, as many bytes,
  // the same hash. `rows`, when given, receives them.
  bool next_is_whole(std::string_view id, std::string* rows = nullptr);
  // Whether rows.csv holds bytes past the runs checked.
  bool rows_left();

  // The offsets just past the header or the last run found whole (0 for a
  // file without its header).
  std::uint64_t rows_end() const { return rows_end_; }
  std::uint64_t digests_end() const { return digests_end_; }

 private:
  bool read_exactly(std::uint64_t bytes, std::string& into);

  RowFiles files_;
  int rows_fd_ = -1;
  OutputRecords digests_;
  bool readable_ = false;
  std::uint64_t rows_size_ = 0;  // of rows.csv when opened
  std::uint64_t rows_end_ = 0;
  std::uint64_t digests_end_ = 0;
};

}  // namespace kolvat::batch
