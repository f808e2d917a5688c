#pragma once
// Everything a batch keeps of one run: what runs.csv, rows.csv and the
// report file are written from.

#include <optional>
#include <string>
#include <vector>

#include "run/run_record.hpp"

namespace kolvat::batch {

// The run's record, with its id and its report.
struct RunResult : RunRecord {
  std::string id;
  std::string report;  // kolvat's standard output, with --reports
};

}  // namespace kolvat::batch
