#pragma once
// The rows of a run as rows.csv holds them: the result schema's row
// columns, each number in the shortest form that reads back to the same
// double, so that the page's download is the batch tool's file for the
// same run, byte for byte.

#include <string>

#include "sweep/run_result.hpp"

namespace kolvat::web {

// The header line and one line a solution row of `run` (its id first).
std::string rows_csv(const RunResult& run);

}  // namespace kolvat::web
