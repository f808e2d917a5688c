#include "batch/result_csv.hpp"

#include "batch/csv_text.hpp"
#include "sweep/result_schema.hpp"
#include "textio/shortest_number.hpp"

namespace kolvat::batch {

namespace {

// A value as a CSV field: texts quoted where they must be, numbers in the
// shortest form that reads back to the same double, nothing as empty.
void append_cell(std::string& out, const Cell& cell) {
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

template <class Column>
std::string header_of(std::span<const Column> columns) {
  std::string header;
  for (const Column& column : columns) {
    if (!header.empty()) header += ',';
    header += column.name;
  }
  return header + '\n';
}

}  // namespace

std::string runs_header(std::span<const std::string> extra_columns) {
  std::string header = header_of(run_columns());
  header.pop_back();
  for (const std::string& name : extra_columns) {
    header += ',';
    append_csv_field(header, name);
  }
  return header + '\n';
}

std::size_t runs_fields(std::span<const std::string> extra_columns) {
  return run_columns().size() + extra_columns.size();
}

const std::string& rows_header() {
  static const std::string header = header_of(row_columns());
  return header;
}

std::size_t runs_status_field() {
  return run_column_index("status");
}

void append_run_fields(std::string& out, const RunResult& result) {
  bool first = true;
  for (const RunColumn& column : run_columns()) {
    if (!first) out += ',';
    first = false;
    append_cell(out, column.value(result));
  }
}

void append_run_line(std::string& out, const RunResult& result,
                     std::span<const std::string> extra) {
  append_run_fields(out, result);
  for (const std::string& field : extra) {
    out += ',';
    append_csv_field(out, field);
  }
  out += '\n';
}

void append_row_lines(std::string& out, const RunResult& result) {
  for (const SolutionRow& row : result.record.rows) {
    bool first = true;
    for (const RowColumn& column : row_columns()) {
      if (!first) out += ',';
      first = false;
      append_cell(out, column.value(result, row));
    }
    out += '\n';
  }
}

}  // namespace kolvat::batch
