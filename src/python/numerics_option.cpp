/*
 * Turns a numerics name and a tolerance into checked options, raising ValueError otherwise; the
 * name is tested first, so it decides the message when both are bad.
 */
#include "python/numerics_option.hpp"

#include <pybind11/pybind11.h>

#include <optional>

namespace py = pybind11;

namespace kolvat::python {

NumericsOptions numerics_of(const std::string& name, double tolerance) {
  const std::optional<Numerics> numerics = numerics_named(name);
  if (!numerics) throw py::value_error("numerics must be \"fixed\" or \"converged\", not " + name);
  if (auto refused = tolerance_error(tolerance)) throw py::value_error(*refused);
  return {*numerics, tolerance};
}

}  // namespace kolvat::python
