#pragma once
// Where a batch resumes in its output folder: after the last complete run
// of runs.csv, with rows.csv cut back to the rows of the runs listed there,
// and with reports, reports.csv to their reports' lines. A record torn by a
// kill or a power cut is dropped, to be run again, and so is every run from
// the first whose report is missing or not the one written.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "batch/output_folder.hpp"
#include "batch/report_files.hpp"

namespace kolvat::batch {

struct ResumePoint {
  std::uint64_t runs_size = 0;     // bytes of runs.csv to keep (0: write the header)
  std::uint64_t rows_size = 0;     // bytes of rows.csv to keep (0: write the header)
  std::uint64_t digests_size = 0;  // bytes of reports.csv to keep (0: write the header)
  std::size_t completed = 0;       // runs listed in runs.csv
  std::size_t failed = 0;          // of which did not end ok
};

// Reads the folder's runs.csv, rows.csv and, when `reports` is given,
// reports.csv, checking each listed run's report against it; missing files
// resume from the start. `extra_columns` are the manifest's own columns.
ResumePoint find_resume_point(const OutputFolder& folder, const ReportFiles* reports,
                              std::span<const std::string> extra_columns = {});

}  // namespace kolvat::batch
