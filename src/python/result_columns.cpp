/*
 * Gathers the results of runs into typed columns and hands them to Python as dictionaries keyed by
 * column name. The lists from run_columns() and row_columns() fix the layout: index c in a list is
 * index c in runs_ or rows_, from the constructor through add to the two dictionaries. A cell goes
 * to the store for the type it holds, so it must match its column's type, or to_python will not
 * find it.
 */
#include "python/result_columns.hpp"

#include <limits>
#include <variant>

#include <pybind11/stl.h>

namespace py = pybind11;

namespace kolvat::python {

void ColumnValues::add(const Cell& cell) {
  // An empty cell becomes NaN in a real column and an empty string in a text column, so later
  // entries keep their places. Integer and letter columns gain no entry from it.
  struct Add {
    ColumnValues& column;
    void operator()(std::monostate) const {
      if (column.type_ == ColumnType::real) {
        column.reals_.push_back(std::numeric_limits<double>::quiet_NaN());
      } else if (column.type_ == ColumnType::text) {
        column.texts_.emplace_back();
      }
    }
    void operator()(std::string_view text) const { column.texts_.emplace_back(text); }
    void operator()(const std::string& text) const { column.texts_.push_back(text); }
    void operator()(std::int64_t n) const { column.integers_.push_back(n); }
    void operator()(double x) const { column.reals_.push_back(x); }
    void operator()(char letter) const { column.letters_ += letter; }
  };
  std::visit(Add{*this}, cell);
}

py::object ColumnValues::to_python() const {
  switch (type_) {
    case ColumnType::text:
      return py::cast(texts_);
    case ColumnType::integer:
      return numpy_copy(integers_);
    case ColumnType::real:
      return numpy_copy(reals_);
    case ColumnType::letter:
      return py::bytes(letters_);
  }
  return py::none();
}

ResultColumns::ResultColumns() {
  for (const RunColumn& column : run_columns()) runs_.emplace_back(column.type);
  for (const RowColumn& column : row_columns()) rows_.emplace_back(column.type);
}

void ResultColumns::add(const RunResult& run) {
  const auto runs = run_columns();
  for (std::size_t c = 0; c < runs.size(); ++c) runs_[c].add(runs[c].value(run));
  const auto rows = row_columns();
  const SolutionRow none{};
  for (std::size_t c = 0; c < rows.size(); ++c) {
    // A text of the rows is its run's, whatever the row: kept once.
    if (rows[c].type == ColumnType::text) {
      // A run without rows has no first row to ask, so the default row takes its place and the
      // column still gains one text for the run.
      rows_[c].add(rows[c].value(run, run.record.rows.empty() ? none : run.record.rows.front()));
      continue;
    }
    for (const SolutionRow& row : run.record.rows) rows_[c].add(rows[c].value(run, row));
  }
  // Pushed for a run without rows too, to stay in step with the kept texts: runs of 3 and 0 rows
  // give the counts 3, 0 beside two texts.
  row_counts_.push_back(static_cast<std::int64_t>(run.record.rows.size()));
}

py::dict ResultColumns::runs() const {
  py::dict d;
  const auto columns = run_columns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    d[py::str(std::string(columns[c].name))] = runs_[c].to_python();
  }
  return d;
}

py::dict ResultColumns::rows() const {
  py::dict d;
  const auto columns = row_columns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    py::object values = rows_[c].to_python();
    if (columns[c].type == ColumnType::text) {
      values = py::make_tuple(values, numpy_copy(row_counts_));
    }
    d[py::str(std::string(columns[c].name))] = values;
  }
  return d;
}

}  // namespace kolvat::python
