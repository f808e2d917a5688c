#pragma once
// The front-depth searches of a run: at ponding, before ponding from the
// cumulative infiltration, and after ponding from the shifted time. Each
// asks `on_missing_bracket` what to do when its ends do not bracket a root.

#include <functional>

#include "infiltration/front_equations.hpp"
#include "infiltration/infiltration_model.hpp"
#include "numerics/safeguarded_newton.hpp"

namespace kolvat {

using MissingBracketHandler = std::function<BracketDecision(const SearchEnds&)>;

// The front depth at ponding, between 0 and |WTD|.
RootSearch<FrontEquationValue> search_ponding_depth(
    const SoilColumn& column, double rain, const MissingBracketHandler& on_missing_bracket);

// The front depth holding the cumulative infiltration cumf (m), between zlo
// and zsat; zsat itself, without asking, when the water exceeds what the
// column holds down to zsat (gfz positive at both ends).
RootSearch<FrontEquationValue> search_front_for_infiltration(
    const InfiltrationModel& model, double cumf, double zlo,
    const MissingBracketHandler& on_missing_bracket);

// The front depth at the shifted time (s) after ponding, between zlo and
// zsat. The capacity of its last evaluation is the rate of the row.
RootSearch<PondedEquationValue> search_front_after_ponding(
    const InfiltrationModel& model, double shifted_time, double zlo,
    const MissingBracketHandler& on_missing_bracket);

}  // namespace kolvat
