/*
 * Runs one storm for Python and hands the outcome back as a dict. The arguments become a
 * StormConfig of plain C++ values, the engine runs it with the GIL released, and Python objects
 * are made again only afterwards. The rows, ponding and totals come from storm_run_values and are
 * there only when the run gave a result, while the status, message, warnings and numerics are set
 * either way. Steps that break a storm rule raise ValueError before the run starts.
 */
#include "python/storm_runs.hpp"

#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "python/numerics_option.hpp"
#include "python/storm_values.hpp"
#include "run/exit_status.hpp"
#include "run/run_record.hpp"
#include "run/storm_entry.hpp"
#include "sweep/result_schema.hpp"
#include "sweep/run_result.hpp"

namespace py = pybind11;

namespace kolvat::python {

namespace {

// The storm of steps the package has checked already (kolvat.Storm).
Storm storm_of(const std::vector<double>& starts, const std::vector<double>& rains) {
  std::vector<RainStep> steps;
  // The bound by the shorter list keeps both indexes in range.
  for (std::size_t i = 0; i < std::min(starts.size(), rains.size()); ++i) {
    steps.push_back({starts[i], rains[i]});
  }
  StormResult made = Storm::from_steps(std::move(steps));
  if (const auto* error = std::get_if<StormError>(&made)) {
    throw py::value_error("storm step " + std::to_string(error->step) + ": " + error->rule);
  }
  return std::get<Storm>(std::move(made));
}

// A converged run's largest relative error estimate of its rows; None under
// the fixed rule.
py::object error_estimate_of(const StormRun& run, Numerics numerics) {
  if (numerics != Numerics::converged) return py::none();
  double largest = 0.0;
  // Starting from 0.0, a run without rows reports an estimate of 0.0, not None.
  for (const StormRow& row : run.rows) largest = std::max(largest, row.error_estimate);
  return py::float_(largest);
}

py::dict run_storm_one(const std::string& text, double wtd, const std::vector<double>& starts,
                       const std::vector<double>& rains, double depression_storage,
                       std::vector<double> times, double end, bool search_on,
                       const std::string& numerics, double tolerance, bool step_rows) {
  StormConfig config{wtd, ParameterSource::in_memory(text), storm_of(starts, rains),
                     StormOptions{depression_storage, std::move(times), end, step_rows},
                     numerics_of(numerics, tolerance)};
  // Both are declared outside the block so that they can still be read once the GIL is held again.
  RunResult recorded;
  StormRunOutcome made;
  {
    // Other Python threads may run during the storm, so nothing in this block may touch a Python
    // object. The GIL comes back at the closing brace, also when run_storm throws.
    py::gil_scoped_release release;
    // A Soil is checked when it is made: one made with check=False runs.
    RunRecorder recorder(recorded.record, nullptr,
                         {.search_on = search_on, .run_invalid_soil = true});
    made = run_storm(config, recorder);
  }
  // Stored before run_warnings below, which is given the whole recorded result.
  recorded.record.outcome = made.outcome;
  // Without a result the dict starts empty, so keys such as rows and totals are absent, not None.
  py::dict d = made.run ? storm_run_values(*made.run) : py::dict();
  d["status"] = std::string(run_status_name(made.outcome.status()));
  d["code"] = exit_status(made.outcome);
  d["message"] = outcome_message(made.outcome);
  d["warnings"] = run_warnings(recorded);
  d["numerics"] = std::string(numerics_name(config.numerics.numerics));
  d["error_estimate"] =
      made.run ? error_estimate_of(*made.run, config.numerics.numerics) : py::object(py::none());
  return d;
}

}  // namespace

void add_storm_runs(py::module_& module) {
  module.def("run_storm", &run_storm_one, py::arg("text"), py::arg("wtd"), py::arg("starts"),
             py::arg("rains"), py::arg("depression_storage"), py::arg("times"), py::arg("end"),
             py::arg("search_on"), py::arg("numerics") = "fixed",
             py::arg("tolerance") = default_tolerance, py::arg("step_rows") = true,
             "One storm run of a parameter file's text: status, code, message, warnings, "
             "numerics, error_estimate, and when it ran rows, ponding, totals, zsat, tw, cumfw; "
             "without step_rows, no row at each step's start.");
}

}  // namespace kolvat::python
