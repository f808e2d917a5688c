#pragma once
// The sharp wetting front above a shallow water table: the soil starts in
// hydrostatic equilibrium, so the head ahead of a front at depth z (m) is its
// height |WTD| - |z| above the water table.
//
// Inline: func is the outer integrand of the nested quadrature.

#include <cmath>

#include "driver/model_state.hpp"
#include "numerics/quadrature.hpp"
#include "soil/retention_curve.hpp"

namespace kolvat {

// Infiltration capacity fc (m/s) with the front at depth z, where u is the
// head ahead of the front: fc = ksat (1 + Sf / z), with the capillary drive
// Sf = Q1(0, u) (m), in the order ksat + (Sf / z) * ksat.
inline double infiltration_capacity(const ModelState& s, double z, double u) {
  const double sf = integral_of_kr(s, 0.0, u, model_order);
  const double ksat = s.gapar.ksat;
  return ksat + (sf / z) * ksat;
}

// Time per unit advance of the front under ponding (s/m) at depth z:
// (ths - theta(u)) / fc. Writes fc into finf at every call.
inline double func(ModelState& s, const double& z) {
  const double depth = z;
  const double u = std::abs(s.wtga1.WTD) - std::abs(depth);
  const double fc = infiltration_capacity(s, depth, u);
  s.gapar.finf = fc;
  const double theta = swcc(s, u, s.wtga2.iswcc);
  return (s.gapar.ths - theta) / fc;
}

}  // namespace kolvat
