#pragma once
// The lines of runs.csv and rows.csv, made from the columns of the results.
// runs.csv has the schema's columns, then the manifest's own columns, their
// fields copied from each run's manifest record.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/run_result.hpp"

namespace kolvat::batch {

// The header line of runs.csv, with its line end, and its count of fields.
std::string runs_header(std::span<const std::string> extra_columns = {});
std::size_t runs_fields(std::span<const std::string> extra_columns = {});
// The header line of rows.csv.
const std::string& rows_header();

// The place of the status among a line's fields in runs.csv.
std::size_t runs_status_field();

// Appends the run's line of runs.csv, `extra` the fields of its manifest
// record's own columns.
void append_run_line(std::string& out, const RunResult& result,
                     std::span<const std::string> extra = {});

// Appends the schema's fields of the run's line of runs.csv: the line
// without the manifest's own fields and the line end.
void append_run_fields(std::string& out, const RunResult& result);

// Appends the run's lines of rows.csv, one per solution row.
void append_row_lines(std::string& out, const RunResult& result);

}  // namespace kolvat::batch
