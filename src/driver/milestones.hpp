#pragma once
// The initial state of the column and the milestones of infiltration: time
// to ponding, shift time, depth of the saturated zone, arrival time there and
// the cumulative infiltration at arrival, printed as the summary.

#include "driver/driver_values.hpp"
#include "driver/model_state.hpp"
#include "textio/console.hpp"

namespace kolvat {

// Fills the quadrature table, computes thi, dtheta, zsat, tp, to, tw and
// cumfw, and writes the rainfall line, the case message and the summary.
void compute_milestones(ModelState& state, DriverValues& driver, Console& console);

}  // namespace kolvat
