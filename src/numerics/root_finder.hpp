#pragma once
// nrsol1: the root of one residual equation between two ends.

#include <cstdint>

#include "driver/model_state.hpp"
#include "textio/console.hpp"

namespace kolvat {

// Root-finder selectors; any other value selects gfz.
inline constexpr std::int32_t selector_green_ampt = 1;     // gfga
inline constexpr std::int32_t selector_after_ponding = 2;  // gfsvc
inline constexpr std::int32_t selector_ponding_depth = 3;  // gtp
inline constexpr std::int32_t selector_cumulative = 4;     // gfz

// Solves the equation chosen by `selector` for a root between x1 and x2
// (either order) into `root`; x1, x2 and the incoming root are read before
// root is first written, so one variable may be both x1 and root. The
// evaluations write finf where the equation does (selector 2). Ends of one
// sign are reported and paused on; non-convergence is reported and ends the
// run with exit status 1 (RunEnd).
void nrsol1(ModelState& s, Console& console, const double& x1, const double& x2, double& root,
            std::int32_t selector);

}  // namespace kolvat
