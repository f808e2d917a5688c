#pragma once
// The shipped example soils, loaded into a model as a run would load them,
// for benchmarks that time single routines and whole runs in process.

#include <string>

#include "driver/driver_values.hpp"
#include "driver/model_state.hpp"

namespace kolvat::bench {

// The water table of every benchmark, as in the examples' own runs (m).
inline constexpr double water_table_depth = 1.5;

// examples/<name>/kolvat.iso of the source tree.
std::string example_parameter_file(const std::string& name);

// A model of the example soil `name` under rain `rain` (m/s), with the
// floating-point mode set, the parameter file read and the quadrature table
// filled: ready for the soil functions, the integrals and the equations.
ModelState example_model(const std::string& name, double rain);

// The same model after the milestones: tp, to and the driver's zsat and tw
// are set, as before the solution table.
struct MilestoneModel {
  ModelState state;
  DriverValues driver;
};
MilestoneModel example_model_after_milestones(const std::string& name, double rain);

}  // namespace kolvat::bench
