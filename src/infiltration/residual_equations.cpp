#include "infiltration/residual_equations.hpp"

#include <cmath>

#include "infiltration/saturated_zone_terms.hpp"
#include "infiltration/wetting_front.hpp"
#include "numerics/quadrature.hpp"
#include "soil/relative_conductivity.hpp"
#include "soil/retention_curve.hpp"

namespace kolvat {

namespace {

// Q2(0, z), the ponded travel time to z; kept at zsat.
double ponded_time_to(ModelState& s, double z) {
  SaturatedZoneTerms& kept = s.zsat_terms;
  const bool at_zsat = kept.is_zsat(z);
  if (at_zsat && kept.ponded_time) return *kept.ponded_time;
  double time;
  qgaus(s, integrand_func, 0.0, z, model_order, time);
  if (at_zsat) kept.ponded_time = time;
  return time;
}

// The capacity at z and the derivative of gfsvc; kept at zsat.
CapacityTerms capacity_terms(ModelState& s, double z) {
  SaturatedZoneTerms& kept = s.zsat_terms;
  const bool at_zsat = kept.is_zsat(z);
  if (at_zsat && kept.capacity) return *kept.capacity;
  const double u = std::abs(s.wtga1.WTD) - std::abs(z);
  const double fc = infiltration_capacity(s, z, u);
  const CapacityTerms terms{fc, (s.gapar.ths - swcc(s, u, s.wtga2.iswcc)) / (-fc)};
  if (at_zsat) kept.capacity = terms;
  return terms;
}

// Q3(WTD, WTD - z), minus the water held between the heads WTD - z and WTD
// (limits reversed), and the derivative of gfz; kept at zsat.
HeldWaterTerms held_water_terms(ModelState& s, double z) {
  SaturatedZoneTerms& kept = s.zsat_terms;
  const bool at_zsat = kept.is_zsat(z);
  if (at_zsat && kept.held_water) return *kept.held_water;
  const double wtd = s.wtga1.WTD;
  double held;
  qgaus(s, integrand_theta, wtd, wtd - z, model_order, held);
  const HeldWaterTerms terms{held, swcc(s, wtd - z, s.wtga2.iswcc) - s.gapar.ths};
  if (at_zsat) kept.held_water = terms;
  return terms;
}

}  // namespace

void gtp(ModelState& s, const double& x, double& f, double& df) {
  const double z = x;
  const double wtd = s.wtga1.WTD;
  const double ksat = s.gapar.ksat;
  const double rain = s.gapar.rain;
  double drive;
  qgaus(s, integrand_kr, 0.0, std::abs(wtd - z), model_order, drive);
  f = z - (drive / (rain - ksat)) * ksat;
  const double kr = vkuns(s, wtd - z, s.wtga2.iswcc, s.wtga2.ikuns);
  df = (ksat / (rain - ksat)) * kr + 1.0;
}

void gfz(ModelState& s, const double& x, double& f, double& df) {
  const double z = x;
  const HeldWaterTerms held = held_water_terms(s, z);
  f = (s.gapar.cumf - held.held) - s.gapar.ths * z;
  df = held.derivative;
}

void gfsvc(ModelState& s, const double& x, double& f, double& df) {
  const double z = x;
  const double ponded_time = ponded_time_to(s, z);
  const Gapar& g = s.gapar;
  f = ((g.tcur - g.tp) + g.to) - ponded_time;
  // The integral left finf at its last node (when it ran); the rate wanted is
  // the one at z, stored in every case.
  const CapacityTerms capacity = capacity_terms(s, z);
  s.gapar.finf = capacity.capacity;
  df = capacity.derivative;
}

void gfga(ModelState& s, const double& x, double& f, double& df) {
  const double cum = x;
  const Gapar& g = s.gapar;
  const double suction = g.dtheta * g.psif;
  f = cum - ((g.tcur - g.tp) + g.to) * g.ksat - suction * std::log(1.0 + cum / suction);
  df = 1.0 - suction / (cum + suction);
}

}  // namespace kolvat
