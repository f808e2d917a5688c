#pragma once
// The sharp wetting front above a shallow water table: the soil starts in
// hydrostatic equilibrium, so the head ahead of a front at depth z (m) is its
// height |WTD| - |z| above the water table.

#include <cmath>

#include "infiltration/soil_column.hpp"
#include "numerics/gauss_legendre.hpp"

namespace kolvat {

// The head ahead of a front at depth z (m).
inline double head_ahead_of_front(const SoilColumn& column, double z) {
  return std::abs(column.wtd()) - std::abs(z);
}

// Infiltration capacity fc (m/s) with the front at depth z, where u is the
// head ahead of the front: fc = ksat (1 + Sf / z), with the capillary drive
// Sf = Q1(0, u) (m), in the order ksat + (Sf / z) * ksat.
inline double infiltration_capacity(const SoilColumn& column, double z, double u) {
  const double sf = column.kr_integral(0.0, u);
  const double ksat = column.ksat();
  return ksat + (sf / z) * ksat;
}

// Time per unit advance of the front under ponding (s/m) at depth z:
// (ths - theta(u)) / fc.
inline double func(const SoilColumn& column, double z) {
  const double u = head_ahead_of_front(column, z);
  const double fc = infiltration_capacity(column, z, u);
  const double theta = column.theta(u);
  return (column.ths() - theta) / fc;
}

// Q2(a, b): the ponded travel time of the front from depth a to depth b (s).
inline double ponded_travel_time(const SoilColumn& column, double a, double b) {
  return integrate([&column](double z) { return func(column, z); }, a, b);
}

}  // namespace kolvat
