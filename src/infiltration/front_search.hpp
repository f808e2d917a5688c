#pragma once
// The front-depth searches of a run: at ponding, before ponding from the
// cumulative infiltration, and after ponding from the shifted time. Each
// asks its handler what to do when its ends do not bracket a root, and gives
// its root or the reason it stopped.

#include <limits>

#include "infiltration/front_equations.hpp"
#include "infiltration/infiltration_model.hpp"
#include "infiltration/search_stop.hpp"
#include "numerics/safeguarded_newton.hpp"

namespace kolvat {

// Every front search: a step below 1e-8 m (1e-8 in single precision, widened
// to double) ends it, and it gives up after 350 steps.
inline constexpr RootSearchOptions front_search_options{static_cast<double>(1e-8f), 350};

// The front depth at ponding (m), between 0 and |WTD|; the bracket report
// shows WTD as the search's incoming estimate.
SearchResult<double> search_ponding_depth(const SoilColumn& column, double rain,
                                          const MissingBracketHandler& on_missing_bracket);

// The front depth (m) holding the cumulative infiltration cumf (m), between
// zlo and zsat; zsat itself, without asking, when the water exceeds what the
// column holds down to zsat (its equation positive at both ends).
SearchResult<double> search_front_for_infiltration(const InfiltrationModel& model, double cumf,
                                                   double zlo,
                                                   const MissingBracketHandler& on_missing_bracket);

// The front depth after ponding and the infiltration capacity of the
// search's last evaluation, which is the rate of the row; and an upper
// bound on the ponded time that the equation computes at z (NaN where the
// search gives none), for the next row's search.
struct PondedFront {
  double z;     // m
  double finf;  // m/s
  double time_bound = std::numeric_limits<double>::quiet_NaN();  // s
};

// The front at the shifted time (s) after ponding, between zlo and zsat.
// `zlo_time_bound`, where not NaN, bounds from above the ponded time that
// the equation computes at zlo (the time_bound of the search that found
// zlo): where the shifted time exceeds it, the equation is positive at zlo
// and is not evaluated there. The search takes the same steps either way.
SearchResult<PondedFront> search_front_after_ponding(
    const InfiltrationModel& model, double shifted_time, double zlo,
    const MissingBracketHandler& on_missing_bracket,
    double zlo_time_bound = std::numeric_limits<double>::quiet_NaN());

}  // namespace kolvat
