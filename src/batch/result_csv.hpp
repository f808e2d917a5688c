#pragma once
// The lines of runs.csv and rows.csv, made from the columns of the results.
// runs.csv has the schema's columns, then, in a batch of storms, the storm
// runs' columns, then the manifest's own columns, their fields copied from
// each run's manifest record. A storm run's rows go to storm_rows.csv.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/run_result.hpp"

namespace kolvat::batch {

// The header line of runs.csv, with its line end, and its count of fields.
std::string runs_header(std::span<const std::string> extra_columns = {}, bool storms = false);
std::size_t runs_fields(std::span<const std::string> extra_columns = {}, bool storms = false);
// The header line of rows.csv.
const std::string& rows_header();

inline constexpr const char* storm_rows_name = "storm_rows.csv";
// The header line of storm_rows.csv.
const std::string& storm_rows_header();
// Appends the run's lines of storm_rows.csv; none for a constant rain.
void append_storm_row_lines(std::string& out, const RunResult& result);

// The place of the status among a line's fields in runs.csv.
std::size_t runs_status_field();

// Appends the run's line of runs.csv, `extra` the fields of its manifest
// record's own columns.
void append_run_line(std::string& out, const RunResult& result,
                     std::span<const std::string> extra = {}, bool storms = false);

// Appends the schema's fields of the run's line of runs.csv (with the storm
// columns' in a batch of `storms`): the line without the manifest's own
// fields and the line end.
void append_run_fields(std::string& out, const RunResult& result, bool storms = false);

// Appends the run's lines of rows.csv, one per solution row.
void append_row_lines(std::string& out, const RunResult& result);

}  // namespace kolvat::batch
