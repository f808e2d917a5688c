#pragma once
// The lines of runs.csv and rows.csv.

#include <string>
#include <string_view>

#include "batch/run_result.hpp"

namespace kolvat::batch {

inline constexpr std::string_view runs_header =
    "id,status,code,message,tp_s,to_s,zsat_m,tw_s,cumfw_m,warnings\n";
inline constexpr std::string_view rows_header = "id,row,phase,time_s,F_m,f_m_s,z_m\n";

// Appends the run's line of runs.csv.
void append_run_line(std::string& out, const RunResult& result);

// Appends the run's lines of rows.csv, one per solution row.
void append_row_lines(std::string& out, const RunResult& result);

}  // namespace kolvat::batch
