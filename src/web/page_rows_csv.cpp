#include "web/page_rows_csv.hpp"

#include <variant>

#include "sweep/result_schema.hpp"
#include "textio/shortest_number.hpp"

namespace kolvat::web {

namespace {

// A row's value as rows.csv writes it. The id is made of id characters
// only and the row columns hold no other text, so no field needs quotes.
void append_cell(std::string& out, const Cell& cell) {
  struct Append {
    std::string& out;
    void operator()(std::monostate) const {}
    void operator()(std::string_view text) const { out += text; }
    void operator()(const std::string& text) const { out += text; }
    void operator()(std::int64_t n) const { out += std::to_string(n); }
    void operator()(double x) const { append_shortest(out, x); }
    void operator()(char letter) const { out += letter; }
  };
  std::visit(Append{out}, cell);
}

}  // namespace

std::string rows_csv(const RunResult& run) {
  std::string out;
  for (const RowColumn& column : row_columns()) {
    if (!out.empty()) out += ',';
    out += column.name;
  }
  out += '\n';
  for (const SolutionRow& row : run.record.rows) {
    bool first = true;
    for (const RowColumn& column : row_columns()) {
      if (!first) out += ',';
      first = false;
      append_cell(out, column.value(run, row));
    }
    out += '\n';
  }
  return out;
}

}  // namespace kolvat::web
