#pragma once
// Where a batch resumes in its output folder: after the last run that is
// complete on disk. A run is complete when its line in runs.csv is whole,
// its rows in rows.csv are those row_digests.csv counted and hashed, and,
// with reports, its report is the one reports.csv lists. From the first run
// that falls short (a record torn by a kill, rows or a report a power cut
// lost or cut short), every run is done again, and the files are cut back
// to the complete runs.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "batch/failure_summary.hpp"
#include "batch/output_folder.hpp"
#include "batch/report_files.hpp"

namespace kolvat::batch {

struct ResumePoint {
  std::uint64_t runs_size = 0;         // bytes of runs.csv to keep (0: write the header)
  std::uint64_t rows_size = 0;         // bytes of rows.csv to keep (0: write the header)
  std::uint64_t row_digests_size = 0;  // bytes of row_digests.csv to keep (0: the header)
  std::uint64_t digests_size = 0;      // bytes of reports.csv to keep (0: write the header)
  std::uint64_t storm_rows_size = 0;   // bytes of storm_rows.csv to keep (0: the header)
  std::uint64_t storm_row_digests_size = 0;  // of storm_row_digests.csv (0: the header)
  std::size_t completed = 0;           // runs complete on disk
  FailureSummary failures;             // of those, the runs that did not end ok
  // The runs listed in runs.csv that were not complete on disk, to be done
  // again: how many, and the ids of the first few.
  std::size_t redone = 0;
  std::vector<std::string> first_redone;

  static constexpr std::size_t redone_ids_kept = 5;
};

// Reads the folder's runs.csv, rows.csv, row_digests.csv and, when
// `reports` is given, reports.csv, checking each listed run's rows and
// report; missing files resume from the start. `extra_columns` are the
// manifest's own columns; a batch of `storms` has its runs' storm rows
// checked too.
ResumePoint find_resume_point(const OutputFolder& folder, const ReportFiles* reports,
                              std::span<const std::string> extra_columns = {}, bool storms = false);

// The line a resume shows when it does runs again, with its line end;
// empty when none.
std::string redone_notice(const ResumePoint& point);

}  // namespace kolvat::batch
