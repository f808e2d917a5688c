#pragma once
// The input checks (run/input_checks.hpp) for the package: each finding as
// a tuple (severity "error" or "warning", field, value, "FIELD = VALUE
// UNIT: RULE"), which kolvat.input_checks turns into ValueError and
// InputWarning.

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace kolvat::python {

// The errors of the soil that parameter-file text gives, read as a run
// with a water table within [0, 10) m reads it (every record). A text that
// does not read gives none: its read error is raised where it is read.
pybind11::list soil_findings(const std::string& text);

// The errors of a run's numbers: NaN, infinite, a negative rain or setim.
pybind11::list number_findings(double wtd, double rain, std::optional<double> setim);

// The error of the first of many values of one number ("wtd", "rain" or
// "setim") that breaks its rule, or None: a sweep's axes checked in one call
// rather than a call a value.
pybind11::object first_number_error(const std::string& number, const std::vector<double>& values);

// The errors of a run's numbers; when they may run, the soil's errors and
// the water table's warning for that text.
pybind11::list run_findings(const std::string& text, double wtd, double rain,
                            std::optional<double> setim);

}  // namespace kolvat::python
