#pragma once
// A storm run for the package: the run layer's storm run of a parameter
// file's text, recorded as a constant-rain run is (its warnings, findings
// and outcome), with the storm run's values (storm_values.hpp).

#include <pybind11/pybind11.h>

namespace kolvat::python {

// Adds run_storm to the module.
void add_storm_runs(pybind11::module_& module);

}  // namespace kolvat::python
