#pragma once
// A storm run's values for the package: its rows as columns named as the
// storm rows of the result schema (numpy arrays, the events as texts, the
// phases as bytes of one letter a row), its ponding intervals and totals as
// tuples, and its front's milestones.

#include <pybind11/pybind11.h>

#include "infiltration/storm_run.hpp"

namespace kolvat::python {

// {"rows": {column: values}, "ponding": [(start, end, F_start, F_end,
// runoff, shift_time)], "totals": (rain, infiltration, runoff, storage),
// "zsat", "tw", "cumfw"}.
pybind11::dict storm_run_values(const StormRun& run);

}  // namespace kolvat::python
