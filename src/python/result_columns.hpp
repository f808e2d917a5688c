#pragma once
// Captured runs as the columns the package builds its tables from: numpy
// arrays of numbers, lists of texts, the phases as one letter a row.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "python/sweep_runner.hpp"
#include "run/run_record.hpp"

namespace kolvat::python {

template <class T>
pybind11::array_t<T> numpy_copy(const std::vector<T>& values) {
  pybind11::array_t<T> array(static_cast<pybind11::ssize_t>(values.size()));
  if (!values.empty()) std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(T));
  return array;
}

// The rows of many runs, end to end.
class RowColumns {
 public:
  void add(const std::vector<SolutionRow>& rows);
  // row, phase (bytes, a letter a row), time (s), F (m), f (m/s), z (m).
  pybind11::dict to_python() const;

 private:
  std::vector<std::int64_t> row_;
  std::string phase_;
  std::vector<double> time_, F_, f_, z_;
};

// (tp, to, zsat, tw, cumfw), or None before the summary.
pybind11::object milestones_tuple(const std::optional<Milestones>& milestones);

// The columns of runs.csv for the sweep's results, in product order.
pybind11::dict runs_columns(const SweepPlan& plan, const std::vector<RunRecord>& results);

}  // namespace kolvat::python
