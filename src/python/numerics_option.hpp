#pragma once
// The numerics a run or a sweep of the package is asked for, by name.

#include <string>

#include "infiltration/numerics_choice.hpp"

namespace kolvat::python {

// "fixed" or "converged" at a tolerance in [1e-14, 1e-3]; ValueError
// otherwise.
NumericsOptions numerics_of(const std::string& name, double tolerance);

}  // namespace kolvat::python
