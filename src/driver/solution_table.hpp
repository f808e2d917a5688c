#pragma once
// The solution rows: cumulative infiltration F, rate f and front depth z at
// 210 equally spaced times, or at the one requested time.

#include "driver/driver_values.hpp"
#include "driver/model_state.hpp"
#include "textio/console.hpp"

namespace kolvat {

// Writes the header, the dash line and the rows (210 in table mode, one in
// single-time mode). Needs the milestones of the run.
void write_solution_table(ModelState& state, DriverValues& driver, Console& console);

}  // namespace kolvat
