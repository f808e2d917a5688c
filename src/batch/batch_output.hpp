#pragma once
// The files of a batch folder, written run by run: a run's report file
// first, then its rows, then its line in runs.csv. A report file counts
// only once its run is listed in runs.csv: one torn by a kill belongs to a
// run that resuming does again, which rewrites it. Runs are gathered and
// written a group at a time (all the group's rows, then all its lines), so
// that a fast batch makes few system calls; a group whose writing fails is
// taken back out of every file, so the files always end on a complete run.

#include <cstddef>
#include <string>

#include "batch/append_file.hpp"
#include "batch/resume_point.hpp"
#include "sweep/run_result.hpp"

namespace kolvat::batch {

class BatchOutput {
 public:
  // Opens DIR/runs.csv and DIR/rows.csv cut back to `from` (writing their
  // headers when they have none), and DIR/reports when `reports`.
  BatchOutput(const std::string& directory, const ResumePoint& from, bool reports);

  // Writes the run's report file, when there are reports. Safe to call
  // from many threads at once, for different runs.
  void write_report(const RunResult& result) const;
  // Adds the run to the group; writes the group once it is large.
  void add(const RunResult& result);
  // Writes the group. Throws FileError, with the files back at the end of
  // the last group written.
  void flush();
  // Hands everything written to the storage device.
  void sync();

 private:
  std::string reports_;  // the reports folder, empty without reports
  AppendFile rows_;
  AppendFile runs_;
  std::string pending_rows_;
  std::string pending_runs_;
};

}  // namespace kolvat::batch
