#pragma once
// The files of a batch folder, written run by run: the report file first,
// then the run's rows, then its line in runs.csv. A run whose writing fails
// is taken back out of every file, so the files always end on a complete
// run.

#include <string>

#include "batch/append_file.hpp"
#include "batch/resume_point.hpp"
#include "batch/run_result.hpp"

namespace kolvat::batch {

class BatchOutput {
 public:
  // Opens DIR/runs.csv and DIR/rows.csv cut back to `from` (writing their
  // headers when they have none), and DIR/reports when `reports`.
  BatchOutput(const std::string& directory, const ResumePoint& from, bool reports);

  // Writes one run; throws FileError with the files back at the last run.
  void write(const RunResult& result);
  // Hands everything written to the storage device.
  void sync();

 private:
  std::string reports_;  // the reports folder, empty without reports
  AppendFile rows_;
  AppendFile runs_;
  std::string buffer_;
};

// Removes the temporary report files left by a batch that was killed.
void remove_temporary_reports(const std::string& directory);

}  // namespace kolvat::batch
