/*
 * Builds CSV text from the column lists: a header line takes the names of a list and a row's line
 * takes its values from the same list, so the two stay in step. A value travels as a Cell to
 * append_csv_cell, which writes it by the type it holds; only texts pass through the quoting.
 * Output is appended to the caller's string, so lines of several runs can gather in one.
 */
#include "sweep/result_csv_line.hpp"

#include <variant>

#include "textio/shortest_number.hpp"

namespace kolvat {

void append_csv_field(std::string& out, std::string_view field) {
  // A text without these characters goes in as it is; a"b,c becomes "a""b,c".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_csv_cell(std::string& out, const Cell& cell) {
  struct Append {
    std::string& out;
    void operator()(std::monostate) const {}
    void operator()(std::string_view text) const { append_csv_field(out, text); }
    void operator()(const std::string& text) const { append_csv_field(out, text); }
    void operator()(std::int64_t n) const { out += std::to_string(n); }
    void operator()(double x) const { append_shortest(out, x); }
    void operator()(char letter) const { out += letter; }
  };
  std::visit(Append{out}, cell);
}

const std::string& rows_csv_header() {
  static const std::string header = csv_header_line(row_columns());
  return header;
}

const std::string& storm_rows_csv_header() {
  static const std::string header = csv_header_line(storm_row_columns());
  return header;
}

namespace {

// Appends a line of `columns` for each of the run's `rows`.
template <class Rows, class Columns>
void append_lines(std::string& out, const RunResult& run, const Rows& rows, Columns columns) {
  for (const auto& row : rows) {
    // A flag is kept because `out` may already hold earlier lines and a first field may be empty.
    bool first = true;
    for (const auto& column : columns) {
      if (!first) out += ',';
      first = false;
      append_csv_cell(out, column.value(run, row));
    }
    out += '\n';
  }
}

}  // namespace

void append_storm_rows_csv_lines(std::string& out, const RunResult& run) {
  if (run.storm && run.storm->run) append_lines(out, run, run.storm->run->rows, storm_row_columns());
}

void append_rows_csv_lines(std::string& out, const RunResult& run) {
  append_lines(out, run, run.record.rows, row_columns());
}

}  // namespace kolvat
