#pragma once
// Where a batch resumes in its output folder: after the last complete run
// of runs.csv, with rows.csv cut back to the rows of the runs listed there.
// A record torn by a kill or a power cut is dropped, to be run again.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kolvat::batch {

struct ResumePoint {
  std::uint64_t runs_size = 0;  // bytes of runs.csv to keep (0: write the header)
  std::uint64_t rows_size = 0;  // bytes of rows.csv to keep (0: write the header)
  std::size_t completed = 0;    // runs listed in runs.csv
  std::size_t failed = 0;       // of which did not end ok
};

// Reads DIR/runs.csv and DIR/rows.csv, and with `reports` checks that the
// report of every run kept is there; missing files resume from the start.
ResumePoint find_resume_point(const std::string& directory, bool reports);

}  // namespace kolvat::batch
