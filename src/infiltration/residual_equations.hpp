#pragma once
// The residual equations that the root finder solves: each gives f(x), zero
// at the solution, and its derivative df(x). x is only read. gfz and gfsvc
// keep the terms that do not depend on cumf or tcur at the depth zsat in
// s.zsat_terms, and take them from there at later evaluations there.

#include "driver/model_state.hpp"

namespace kolvat {

// Front depth at ponding: the capacity has fallen to the rain rate.
// f = z - (Q1(0, |WTD - z|) / (rain - ksat)) * ksat.
void gtp(ModelState& s, const double& x, double& f, double& df);

// Front depth for the cumulative infiltration cumf: f = cumf - F(z).
void gfz(ModelState& s, const double& x, double& f, double& df);

// Front depth at the shifted time tcur - tp + to after ponding:
// f = ((tcur - tp) + to) - Q2(0, z). Leaves finf at the capacity at z.
void gfsvc(ModelState& s, const double& x, double& f, double& df);

// Cumulative infiltration F of the classic Green-Ampt relation at the
// shifted time, with S = dtheta * psif.
void gfga(ModelState& s, const double& x, double& f, double& df);

}  // namespace kolvat
