/*
 * Builds the header and data lines of the batch's CSV files from the column lists of the sweep
 * schema. The header, the field count and the run lines walk those lists in the same order, so
 * they agree only when given the same `storms` and extra columns. The append functions add to the
 * caller's string without clearing it.
 */
#include "batch/result_csv.hpp"

#include "batch/csv_text.hpp"
#include "sweep/result_csv_line.hpp"
#include "sweep/result_schema.hpp"

namespace kolvat::batch {

std::string runs_header(std::span<const std::string> extra_columns, bool storms) {
  std::string header = csv_header_line(run_columns());
  // Drops the line end so that more columns can follow; it is put back on return.
  header.pop_back();
  if (storms) {
    header += ',';
    header += csv_header_line(storm_run_columns());
    header.pop_back();
  }
  for (const std::string& name : extra_columns) {
    header += ',';
    append_csv_field(header, name);
  }
  return header + '\n';
}

std::size_t runs_fields(std::span<const std::string> extra_columns, bool storms) {
  // Has to match runs_header: two extra columns without storms give the schema's count plus 2.
  return run_columns().size() + (storms ? storm_run_columns().size() : 0) + extra_columns.size();
}

const std::string& storm_rows_header() {
  return storm_rows_csv_header();
}

void append_storm_row_lines(std::string& out, const RunResult& result) {
  append_storm_rows_csv_lines(out, result);
}

const std::string& rows_header() {
  return rows_csv_header();
}

std::size_t runs_status_field() {
  // The schema's index serves for the whole line because the schema's columns come first.
  return run_column_index("status");
}

void append_run_fields(std::string& out, const RunResult& result, bool storms) {
  bool first = true;
  for (const RunColumn& column : run_columns()) {
    if (!first) out += ',';
    first = false;
    append_csv_cell(out, column.value(result));
  }
  if (!storms) return;
  for (const RunColumn& column : storm_run_columns()) {
    // No first-field test is needed here, as the schema's fields already stand before these.
    out += ',';
    append_csv_cell(out, column.value(result));
  }
}

void append_run_line(std::string& out, const RunResult& result, std::span<const std::string> extra,
                     bool storms) {
  append_run_fields(out, result, storms);
  // The count of `extra` is not checked here; it must equal that of the header's extra columns.
  for (const std::string& field : extra) {
    out += ',';
    append_csv_field(out, field);
  }
  out += '\n';
}

void append_row_lines(std::string& out, const RunResult& result) {
  append_rows_csv_lines(out, result);
}

}  // namespace kolvat::batch
