#pragma once
// A sweep's results as the columns the package builds its tables from, by
// the names and types of the result schema: numpy arrays of numbers, lists
// of texts, a letter a row as bytes. The texts of the rows table repeat
// their run's: they are kept once a run, with the count of rows it has.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "sweep/result_schema.hpp"

namespace kolvat::python {

template <class T>
pybind11::array_t<T> numpy_copy(const std::vector<T>& values) {
  pybind11::array_t<T> array(static_cast<pybind11::ssize_t>(values.size()));
  if (!values.empty()) std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(T));
  return array;
}

// The values of one column, of its type.
class ColumnValues {
 public:
  explicit ColumnValues(ColumnType type) : type_(type) {}
  void add(const Cell& cell);
  // A numpy array of numbers (whole numbers with one missing as reals, NaN
  // there), a list of texts, or bytes of letters.
  pybind11::object to_python() const;

 private:
  ColumnType type_;
  std::vector<double> reals_;
  std::vector<std::int64_t> integers_;
  std::vector<std::size_t> missing_;  // of the integers: the values a run has not
  std::vector<std::string> texts_;
  std::string letters_;
};

// The columns of a run's ponding intervals, after the run's id: the
// interval's number in its run (from 1), then each interval's values.
inline constexpr const char* ponding_column_names[] = {
    "interval", "start_s", "end_s", "F_start_m", "F_end_m", "runoff_m", "shift_time_s"};

class ResultColumns {
 public:
  // Of constant-rain runs; with `storms`, of storm runs: the run columns
  // and the storm run columns, the storm rows, the ponding intervals.
  explicit ResultColumns(bool storms = false);
  // Adds the run's line to the runs columns and its rows to the rows columns.
  void add(const RunResult& run);
  // The runs columns by name.
  pybind11::dict runs() const;
  // The rows columns by name; a text column as (its texts, once a run; the
  // count of rows of each run).
  pybind11::dict rows() const;
  // The ponding intervals' columns by name (id, as the rows' texts), of
  // storm runs.
  pybind11::dict ponding() const;

 private:
  void add_storm_run(const RunResult& run);

  bool storms_;
  std::vector<ColumnValues> runs_;
  std::vector<ColumnValues> rows_;
  std::vector<std::int64_t> row_counts_;
  std::vector<std::string> ponding_ids_;
  std::vector<std::int64_t> ponding_counts_;
  std::vector<std::int64_t> ponding_numbers_;
  std::vector<std::vector<double>> ponding_values_;
};

}  // namespace kolvat::python
