#pragma once
// The soil's curve kinds for the package, from their descriptions
// (src/soil): the kinds and their fields, a kind's defaults, a soil's
// parameter file written by the engine's writer, a read curve's values, and
// the curves of a soil evaluated by the engine over numpy arrays.

#include <pybind11/pybind11.h>

#include "soil/soil.hpp"

namespace kolvat::python {

// {"curve": kind name, each field: value}, or None for a soil without the
// curve.
pybind11::object curve_values(const RetentionParameters& retention);
pybind11::object curve_values(const ConductivityParameters& conductivity);

// Adds curve_kinds, complete_curve, parameter_file_text and the soil_*
// curve functions to the module.
void add_soil_curves(pybind11::module_& module);

}  // namespace kolvat::python
