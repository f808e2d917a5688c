/*
 * Gathers run results one at a time into typed columns and hands them to Python as dicts keyed by
 * column name. The constructor lays the columns out in schema order, the add methods fill them by
 * the same positions, and the dict builders walk the schema again to pair names with values, so
 * the three must agree on that order. Row columns of successive runs lie end to end; the per-run
 * counts are what tells where one run's rows stop.
 */
#include "python/result_columns.hpp"

#include <limits>
#include <variant>

#include <pybind11/stl.h>

namespace py = pybind11;

namespace kolvat::python {

// The alternative held by the cell picks the vector, while to_python picks by type_, so a cell
// must match its column's type or its value never comes out. Only an empty cell consults type_.
void ColumnValues::add(const Cell& cell) {
  struct Add {
    ColumnValues& column;
    void operator()(std::monostate) const {
      if (column.type_ == ColumnType::real) {
        column.reals_.push_back(std::numeric_limits<double>::quiet_NaN());
      } else if (column.type_ == ColumnType::text) {
        column.texts_.emplace_back();
      } else if (column.type_ == ColumnType::integer) {
        // The index is taken before the push, so it points at the placeholder 0. Adding 3, an
        // empty cell and 5 leaves integers_ {3, 0, 5} and missing_ {1}, which to_python returns as
        // 3.0, NaN, 5.0.
        column.missing_.push_back(column.integers_.size());
        column.integers_.push_back(0);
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
    case ColumnType::integer: {
      if (missing_.empty()) return numpy_copy(integers_);
      // Whole numbers with some missing (a storm run that ended early has
      // no count of ponding intervals): as reals, NaN where missing.
      std::vector<double> reals(integers_.begin(), integers_.end());
      for (const std::size_t k : missing_) reals[k] = std::numeric_limits<double>::quiet_NaN();
      return numpy_copy(reals);
    }
    case ColumnType::real:
      return numpy_copy(reals_);
    case ColumnType::letter:
      return py::bytes(letters_);
  }
  return py::none();
}

ResultColumns::ResultColumns(bool storms) : storms_(storms) {
  for (const RunColumn& column : run_columns()) runs_.emplace_back(column.type);
  if (storms_) {
    for (const RunColumn& column : storm_run_columns()) runs_.emplace_back(column.type);
    for (const StormRowColumn& column : storm_row_columns()) rows_.emplace_back(column.type);
    // One fewer than the names, seven less one, because the interval number is kept apart as an
    // integer in ponding_numbers_.
    ponding_values_.resize(std::size(ponding_column_names) - 1);
  } else {
    for (const RowColumn& column : row_columns()) rows_.emplace_back(column.type);
  }
}

void ResultColumns::add_storm_run(const RunResult& run) {
  const auto runs = run_columns();
  const auto storm_runs = storm_run_columns();
  for (std::size_t c = 0; c < runs.size(); ++c) runs_[c].add(runs[c].value(run));
  for (std::size_t c = 0; c < storm_runs.size(); ++c) {
    // Storm run columns sit after the common run columns, hence the offset.
    runs_[runs.size() + c].add(storm_runs[c].value(run));
  }
  // Named empty vectors let the conditionals below bind references without copying the rows.
  static const std::vector<StormRow> no_rows;
  static const std::vector<PondingInterval> no_ponding;
  const bool ran = run.storm && run.storm->run;
  const std::vector<StormRow>& rows = ran ? run.storm->run->rows : no_rows;
  const auto columns = storm_row_columns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // The run's id, whatever the row: kept once (an event is the row's).
    if (columns[c].name == "id") {
      // A run without rows still adds its id, through a default row, so that ids and row_counts_
      // keep one entry per run: runs of 3 and 0 rows give two ids and counts {3, 0}.
      rows_[c].add(columns[c].value(run, rows.empty() ? StormRow{} : rows.front()));
      continue;
    }
    for (const StormRow& row : rows) rows_[c].add(columns[c].value(run, row));
  }
  row_counts_.push_back(static_cast<std::int64_t>(rows.size()));
  const std::vector<PondingInterval>& ponding = ran ? run.storm->run->ponding : no_ponding;
  ponding_ids_.push_back(run.id);
  ponding_counts_.push_back(static_cast<std::int64_t>(ponding.size()));
  for (std::size_t k = 0; k < ponding.size(); ++k) {
    const PondingInterval& p = ponding[k];
    ponding_numbers_.push_back(static_cast<std::int64_t>(k + 1));
    // Must follow ponding_column_names from its second name on, since values are matched to names
    // by position alone.
    const double values[] = {p.start, p.end, p.F_start, p.F_end, p.runoff, p.shift_time};
    for (std::size_t c = 0; c < ponding_values_.size(); ++c) {
      ponding_values_[c].push_back(values[c]);
    }
  }
}

void ResultColumns::add(const RunResult& run) {
  if (storms_) {
    add_storm_run(run);
    return;
  }
  const auto runs = run_columns();
  for (std::size_t c = 0; c < runs.size(); ++c) runs_[c].add(runs[c].value(run));
  const auto rows = row_columns();
  const SolutionRow none{};
  for (std::size_t c = 0; c < rows.size(); ++c) {
    // A text of the rows is its run's, whatever the row: kept once.
    if (rows[c].type == ColumnType::text) {
      rows_[c].add(rows[c].value(run, run.record.rows.empty() ? none : run.record.rows.front()));
      continue;
    }
    for (const SolutionRow& row : run.record.rows) rows_[c].add(rows[c].value(run, row));
  }
  row_counts_.push_back(static_cast<std::int64_t>(run.record.rows.size()));
}

py::dict ResultColumns::runs() const {
  py::dict d;
  std::size_t c = 0;
  for (const RunColumn& column : run_columns()) {
    // The counter carries on into the storm loop, matching the constructor's layout.
    d[py::str(std::string(column.name))] = runs_[c++].to_python();
  }
  if (!storms_) return d;
  for (const RunColumn& column : storm_run_columns()) {
    d[py::str(std::string(column.name))] = runs_[c++].to_python();
  }
  return d;
}

namespace {

template <class Columns>
py::dict rows_of(const Columns& columns, const std::vector<ColumnValues>& values,
                 const std::vector<std::int64_t>& counts) {
  py::dict d;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    py::object column = values[c].to_python();
    // Pairs the once-per-run ids with the row counts, from which the receiver can repeat each id
    // over its rows.
    if (columns[c].name == "id") column = py::make_tuple(column, numpy_copy(counts));
    d[py::str(std::string(columns[c].name))] = column;
  }
  return d;
}

}  // namespace

py::dict ResultColumns::rows() const {
  if (storms_) return rows_of(storm_row_columns(), rows_, row_counts_);
  return rows_of(row_columns(), rows_, row_counts_);
}

py::dict ResultColumns::ponding() const {
  py::dict d;
  d["id"] = py::make_tuple(py::cast(ponding_ids_), numpy_copy(ponding_counts_));
  d[ponding_column_names[0]] = numpy_copy(ponding_numbers_);
  // Without storms there are no value vectors, so only empty id and interval columns are returned.
  for (std::size_t c = 0; c < ponding_values_.size(); ++c) {
    d[ponding_column_names[c + 1]] = numpy_copy(ponding_values_[c]);
  }
  return d;
}

}  // namespace kolvat::python
