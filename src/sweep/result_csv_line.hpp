#pragma once
// The CSV lines of results, as kolvat-batch's files and the page's download
// hold them: fields separated by commas, a text quoted only when it must be
// (RFC 4180), a number in the shortest form that reads back to the same
// double, nothing as an empty field. One writer, so that the page's rows
// CSV is rows.csv of the same run byte for byte.

#include <span>
#include <string>
#include <string_view>

#include "sweep/result_schema.hpp"
#include "sweep/run_result.hpp"

namespace kolvat {

// Appends `field`, in double quotes (inner quotes doubled) when it holds a
// comma, a quote, a carriage return or a line feed.
void append_csv_field(std::string& out, std::string_view field);

// Appends a result's value as a CSV field.
void append_csv_cell(std::string& out, const Cell& cell);

// The header line of the columns' names, with its line end.
template <class Column>
std::string csv_header_line(std::span<const Column> columns) {
  std::string header;
  for (const Column& column : columns) {
    if (!header.empty()) header += ',';
    header += column.name;
  }
  return header + '\n';
}

// The header line of rows.csv.
const std::string& rows_csv_header();

// Appends the run's lines of rows.csv, one per solution row.
void append_rows_csv_lines(std::string& out, const RunResult& run);

// The header line of a storm run's rows (storm_rows.csv), and a run's lines
// of it, one per storm row; none for a run of constant rain.
const std::string& storm_rows_csv_header();
void append_storm_rows_csv_lines(std::string& out, const RunResult& run);

}  // namespace kolvat
