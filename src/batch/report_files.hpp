#pragma once
// The report files of a batch, DIR/reports/ID.txt. Each is written under the
// temporary name ID.tmp and renamed into place, so that a file named ID.txt
// is a whole report; a link or anything else in its place is replaced, never
// written through. They are synced together, once, at the end of the batch
// (one sync of a file system costs what one of a file does, where a sync of
// each report would cost more than a small run): a power cut before that
// may leave some empty or cut short, which a resume finds by their hashes. DIR/reports.csv keeps the size and hash
// of the report of every run listed in runs.csv, and a resume checks every
// report against it.

#include <cstdint>
#include <string>
#include <string_view>

#include "batch/output_folder.hpp"

namespace kolvat::batch {

inline constexpr const char* reports_folder_name = "reports";
inline constexpr const char* report_digests_name = "reports.csv";

// The header of reports.csv, with its line end.
const std::string& report_digests_header();
// Appends the line of reports.csv for the report of run `id`.
void append_report_digest(std::string& out, std::string_view id, std::string_view report);

class ReportFiles {
 public:
  explicit ReportFiles(OutputFolder folder) : folder_(std::move(folder)) {}

  // Writes the report of run `id`. Safe to call from many threads at once,
  // for different ids. Throws FileError.
  void write(const std::string& id, std::string_view report) const;
  // Brings the reports written to the storage device. Throws FileError.
  void sync() const { folder_.sync_written(); }
  // Whether the report of `id` is there, of `bytes` bytes with the hash
  // `hash` (16 hexadecimal digits) as reports.csv gives them.
  bool matches(const std::string& id, const std::string& bytes, const std::string& hash) const;

  const OutputFolder& folder() const { return folder_; }

 private:
  OutputFolder folder_;
};

}  // namespace kolvat::batch
