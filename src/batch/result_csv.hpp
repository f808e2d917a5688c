#pragma once
// The lines of runs.csv and rows.csv, made from the columns of the results.

#include <string>
#include <string_view>

#include "sweep/run_result.hpp"

namespace kolvat::batch {

// The header lines, with their line ends.
const std::string& runs_header();
const std::string& rows_header();

// Appends the run's line of runs.csv.
void append_run_line(std::string& out, const RunResult& result);

// Appends the run's lines of rows.csv, one per solution row.
void append_row_lines(std::string& out, const RunResult& result);

}  // namespace kolvat::batch
