/*
 * Runs the input checks on parameter text or bare run numbers and hands their findings to Python.
 * Text goes through checked, which works without the GIL, and findings_list then builds the tuples
 * with it held again.
 */
#include "python/input_findings.hpp"

#include <vector>

#include "run/input_checks.hpp"
#include "run/run_config.hpp"

namespace py = pybind11;

namespace kolvat::python {

namespace {

// A depth within [0, 10) m, at which every record of the file is read.
constexpr double checking_wtd = 1.0;

py::list findings_list(const std::vector<InputFinding>& findings) {
  py::list list;
  for (const InputFinding& f : findings) {
    list.append(py::make_tuple(f.severity == Severity::error ? "error" : "warning",
                               std::string(f.field), f.value, f.text()));
  }
  return list;
}

std::vector<InputFinding> checked(const std::string& text, const RunArguments& arguments) {
  // Only C++ data is touched until this guard is destroyed on return, which takes the GIL back
  // before the caller makes Python objects.
  py::gil_scoped_release release;
  return check_inputs(RunConfig{arguments, ParameterSource::in_memory(text)});
}

}  // namespace

py::list soil_findings(const std::string& text) {
  return findings_list(checked(text, {checking_wtd, 0.0, std::nullopt}));
}

py::list number_findings(double wtd, double rain, std::optional<double> setim) {
  return findings_list(check_run_numbers({wtd, rain, setim}));
}

py::object first_number_error(const std::string& number, const std::vector<double>& values) {
  // Kept only if the last test below confirms the name; an unknown name raises even when values is
  // empty.
  RunNumber kind = RunNumber::setim;
  if (number == "wtd") {
    kind = RunNumber::wtd;
  } else if (number == "rain") {
    kind = RunNumber::rain;
  } else if (number != "setim") {
    throw py::value_error("no run number " + number);
  }
  for (const double value : values) {
    const std::optional<InputFinding> finding = check_run_number(kind, value);
    // Warnings are passed over and the scan ends at the first error: rains 0, -1, NaN give the
    // text for -1.
    if (finding && finding->severity == Severity::error) return py::str(finding->text());
  }
  return py::none();
}

py::list run_findings(const std::string& text, double wtd, double rain,
                      std::optional<double> setim) {
  return findings_list(checked(text, {wtd, rain, setim}));
}

}  // namespace kolvat::python
