#pragma once
// Everything a batch keeps of one run: what runs.csv, rows.csv and the
// report file are written from.

#include <optional>
#include <string>
#include <vector>

#include "run/run_events.hpp"

namespace kolvat::batch {

struct RunResult {
  std::string id;
  RunStatus status = RunStatus::ok;
  int code = 0;                          // kolvat's exit status for the run
  std::string message;                   // why the run ended early; empty when ok
  std::optional<Milestones> milestones;  // once the summary was reached
  std::vector<SolutionRow> rows;
  std::vector<std::string> warnings;  // parameter warnings, as printed
  std::string report;                 // kolvat's standard output, with --reports
};

}  // namespace kolvat::batch
