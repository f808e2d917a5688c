#pragma once
// The files of a batch folder, written run by run: a run's report file
// first, then its rows, their line in row_digests.csv (in a batch of storms
// also its storm rows and their line in storm_row_digests.csv), its
// report's line in reports.csv, and its line in runs.csv. A report file counts only once its
// run is listed in runs.csv: one written for a run not listed belongs to a
// run that resuming does again, which rewrites it. Runs are gathered and
// written a group at a time, so that a fast batch makes few system calls; a
// group whose writing fails is taken back out of every file, so the files
// always end on a complete run.
//
// The order on disk: a group's rows and digests are handed to the storage
// device (synced) before its lines are written to runs.csv, so that after a
// power cut every run runs.csv still lists has its rows on disk; a resume
// checks each run against its digests all the same (resume_point.hpp).

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "batch/append_file.hpp"
#include "batch/report_files.hpp"
#include "batch/resume_point.hpp"
#include "sweep/run_result.hpp"

namespace kolvat::batch {

class BatchOutput {
 public:
  // Opens the folder's runs.csv, rows.csv and, with `reports`, reports.csv,
  // cut back to `from` (writing their headers when they have none). The
  // files of a `fresh` batch must not exist yet. The report files are
  // written before, by the threads that make the runs (ReportFiles).
  // runs.csv has the manifest's own columns `extra_columns` after the
  // schema's.
  // A batch of `storms` has the storm columns in runs.csv and writes
  // storm_rows.csv.
  BatchOutput(const OutputFolder& folder, const ResumePoint& from, bool reports, bool fresh,
              std::span<const std::string> extra_columns, bool storms = false);

  // Adds the run to the group, `extra` the fields of its manifest record's
  // own columns; writes the group once it is large. A result whose lines
  // were rendered on its thread (render_lines) is written from those.
  void add(const RunResult& result, std::span<const std::string> extra);
  // Renders the run's lines and its rows' digest lines into its
  // client_texts: what the threads that make the runs call, so that add
  // only copies them. A storm run's rows are dropped once rendered.
  static void render_lines(RunResult& result, bool storms = false);
  // Writes the group. Throws FileError, with the files back at the end of
  // the last group written.
  void flush();
  // Hands everything written to the storage device.
  void sync();

 private:
  AppendFile rows_;
  AppendFile row_digests_;
  std::optional<AppendFile> digests_;
  AppendFile runs_;
  std::optional<AppendFile> storm_rows_;
  std::optional<AppendFile> storm_row_digests_;
  bool storms_;
  std::string pending_rows_;
  std::string pending_storm_rows_;
  std::string pending_storm_row_digests_;
  std::string pending_row_digests_;
  std::string pending_digests_;
  std::string pending_runs_;
};

}  // namespace kolvat::batch
