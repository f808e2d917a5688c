#pragma once
// Storms for the package: the engine's rules of a storm's steps
// (infiltration/storm.hpp), so that a kolvat.Storm is refused for the
// reasons, and in the words, of every other way of making one.

#include <pybind11/pybind11.h>

namespace kolvat::python {

// Adds storm_error and storm_regular_starts to the module.
void add_storms(pybind11::module_& module);

}  // namespace kolvat::python
