#pragma once
// The milestones of infiltration: time to ponding, shift time, depth of the
// saturated zone, arrival time there and the cumulative infiltration at
// arrival.

#include <optional>
#include <variant>

#include "infiltration/infiltration_model.hpp"
#include "infiltration/soil_column.hpp"
#include "run/run_events.hpp"

namespace kolvat {

// The milestones and the model of the rows that follow them.
struct MilestoneSolution {
  Milestones milestones;
  InfiltrationModel model;
};

// Computes the milestones of the column under `rain`, giving the receiver
// the rainfall line, the special case, and the events of the ponding-depth
// search; the summary itself is left to the caller. A search that ends the
// run gives its outcome instead.
std::variant<MilestoneSolution, RunOutcome> compute_milestones(const SoilColumn& column,
                                                               double rain, RunReceiver& receiver);

}  // namespace kolvat
