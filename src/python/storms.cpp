/*
 * Lets Python ask the engine whether a storm, its options or a storm file is acceptable, without
 * running anything. A broken rule of the steps or options is returned as a tuple, so that the
 * caller can word its own error, while lists of unequal length and a refused file raise
 * ValueError. Storms cross the boundary as two parallel lists, starts and rains, and the engine's
 * Storm itself is not exposed here.
 */
#include "python/storms.hpp"

#include <pybind11/stl.h>

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "infiltration/storm.hpp"
#include "infiltration/storm_run.hpp"
#include "python/sweep_plan.hpp"
#include "sweep/storm_file.hpp"

namespace py = pybind11;

namespace kolvat::python {

namespace {

// The step (from 0) and the rule it breaks, or None for a storm.
using StepRule = std::optional<std::pair<std::size_t, std::string>>;

StepRule rule_broken(const StormResult& made) {
  if (const auto* error = std::get_if<StormError>(&made)) {
    return std::pair{error->step, error->rule};
  }
  return std::nullopt;
}

std::vector<RainStep> steps_of(const std::vector<double>& starts,
                               const std::vector<double>& rains) {
  // Checked before the loop below, which indexes rains by the length of starts.
  if (starts.size() != rains.size()) {
    throw py::value_error("a storm needs one start time for each rain");
  }
  std::vector<RainStep> steps(starts.size());
  for (std::size_t i = 0; i < steps.size(); ++i) steps[i] = {starts[i], rains[i]};
  return steps;
}

// The storm is made only for its verdict and then dropped; the checks are those that from_steps
// makes for every caller.
StepRule storm_error(const std::vector<double>& starts, const std::vector<double>& rains) {
  return rule_broken(Storm::from_steps(steps_of(starts, rains)));
}

// The starts of the regular storm (i * interval, as the engine rounds
// them), or the step and the rule it breaks.
std::variant<std::vector<double>, std::pair<std::size_t, std::string>> storm_regular_starts(
    double interval, const std::vector<double>& rains) {
  const StormResult made = Storm::regular(interval, rains);
  if (const auto* error = std::get_if<StormError>(&made)) {
    return std::pair{error->step, error->rule};
  }
  std::vector<double> starts;
  // The starts are read back from the storm that was made, not worked out again here, so they
  // equal the engine's to the last bit. With an interval of 600 and three rains they are 0, 600
  // and 1200.
  for (const RainStep& step : std::get<Storm>(made).steps()) starts.push_back(step.start);
  return starts;
}

// (option, value, rule) of the first storm run option that cannot run, or
// None.
std::optional<std::tuple<std::string, double, std::string>> storm_options_problem(
    double depression_storage, std::vector<double> times, double end) {
  const auto refused = storm_options_error({depression_storage, std::move(times), end});
  // No refusal becomes None in Python, so a caller tests for None before unpacking the three
  // values.
  if (!refused) return std::nullopt;
  return std::tuple{std::string(refused->option), refused->value, refused->rule};
}

// The steps (starts, rains) of a storm file; ValueError "FILE:LINE: rule"
// for one that is refused.
std::pair<std::vector<double>, std::vector<double>> storm_file_steps(const std::string& path) {
  std::variant<Storm, StormFileError> read = read_storm_file(path);
  if (const auto* refused = std::get_if<StormFileError>(&read)) {
    throw py::value_error(storm_file_problem(*refused));
  }
  // Both lists grow together in the loop, so they have equal lengths and can go straight back to
  // storm_error or run_storm.
  std::pair<std::vector<double>, std::vector<double>> steps;
  for (const RainStep& step : std::get<Storm>(read).steps()) {
    steps.first.push_back(step.start);
    steps.second.push_back(step.rain);
  }
  return steps;
}

}  // namespace

void add_storms(py::module_& module) {
  module.def("storm_error", &storm_error, py::arg("starts"), py::arg("rains"),
             "(step from 0, rule) of the first step that breaks a rule of a storm, or None.");
  module.def("storm_regular_starts", &storm_regular_starts, py::arg("interval"), py::arg("rains"),
             "The start times (s) of a storm of one step of `interval` (s) per rain, from 0, "
             "or (step from 0, rule) of the first step that breaks a rule.");
  module.def("storm_file_steps", &storm_file_steps, py::arg("path"),
             "The steps (starts s, rains m/s) of a storm file, as kolvat-batch reads it; "
             "ValueError naming the file, the line and the rule of one it refuses.");
  module.def("storm_options_problem", &storm_options_problem, py::arg("depression_storage"),
             py::arg("times"), py::arg("end"),
             "(option, value, rule) of the first storm run option that cannot run (a depression "
             "storage, a requested time, the end), or None.");
  // This one is defined with the sweep plan, so an id asked for from Python is spelled as the
  // sweep spells it. A storage of None leaves out the _d part.
  module.def("storm_run_id", &storm_run_id, py::arg("soil"), py::arg("wtd"), py::arg("storm"),
             py::arg("depression_storage") = py::none(),
             "The id of a storm run of a sweep: SOIL_wWTD_sSTORM[_dSTORAGE].");
}

}  // namespace kolvat::python
