/*
 * Turns a finished StormRun into the dict that Python receives. The rows, a vector of structs, are
 * turned into one column per field: the real fields through a table of names and member pointers,
 * the events and phases in a second pass. Every column keeps the order of the rows, so entry i of
 * each belongs to row i.
 */
#include "python/storm_values.hpp"

#include <pybind11/numpy.h>

#include <cstddef>
#include <string>
#include <vector>

#include "python/result_columns.hpp"
#include "sweep/result_schema.hpp"

namespace py = pybind11;

namespace kolvat::python {

namespace {

// One real column of the rows, by its field.
py::array_t<double> column_of(const std::vector<StormRow>& rows, double StormRow::*field) {
  std::vector<double> values;
  values.reserve(rows.size());
  for (const StormRow& row : rows) values.push_back(row.*field);
  // The vector ends with this call, so the array needs its own copy of the data.
  return numpy_copy(values);
}

py::dict rows_of(const std::vector<StormRow>& rows) {
  py::dict columns;
  // Each entry ties a column's key to its field, so another real column takes one more line here.
  const std::pair<const char*, double StormRow::*> reals[] = {
      {"time_s", &StormRow::t},
      {"rain_m_s", &StormRow::rain},
      {"f_m_s", &StormRow::f},
      {"F_m", &StormRow::F},
      {"storage_m", &StormRow::storage},
      {"runoff_m_s", &StormRow::runoff},
      {"cum_runoff_m", &StormRow::cum_runoff},
      {"cum_rain_m", &StormRow::cum_rain},
      {"z_m", &StormRow::z},
      {"error_estimate", &StormRow::error_estimate},
  };
  for (const auto& [name, field] : reals) columns[name] = column_of(rows, field);
  py::list events;
  std::string phases;
  for (const StormRow& row : rows) {
    events.append(std::string(storm_event_text(row.event)));
    // The phase's own value is the letter, one byte a row.
    phases += static_cast<char>(row.phase);
  }
  columns["event"] = events;
  columns["phase"] = py::bytes(phases);
  return columns;
}

}  // namespace

py::dict storm_run_values(const StormRun& run) {
  py::dict values;
  values["rows"] = rows_of(run.rows);
  py::list ponding;
  for (const PondingInterval& p : run.ponding) {
    // Python reads these by position, so their order is part of the interface.
    ponding.append(py::make_tuple(p.start, p.end, p.F_start, p.F_end, p.runoff, p.shift_time));
  }
  values["ponding"] = ponding;
  values["totals"] = py::make_tuple(run.totals.rain, run.totals.infiltration, run.totals.runoff,
                                    run.totals.storage);
  values["zsat"] = run.zsat;
  values["tw"] = run.tw;
  values["cumfw"] = run.cumfw;
  return values;
}

}  // namespace kolvat::python
