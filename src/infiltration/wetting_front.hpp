#pragma once
// The sharp wetting front above a shallow water table: the soil starts in
// hydrostatic equilibrium, so the head ahead of a front at depth z (m) is its
// height |WTD| - |z| above the water table.

#include <array>
#include <cmath>
#include <cstddef>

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

// Time per unit advance of the front under ponding (s/m) at depth z (func):
// (ths - theta(u)) / fc.
inline double time_per_advance(const SoilColumn& column, double z) {
  const double u = head_ahead_of_front(column, z);
  const double fc = infiltration_capacity(column, z, u);
  const double theta = column.theta(u);
  return (column.ths() - theta) / fc;
}

// The time per unit advance at every node of a rule, in stages: the capacity of each node (its
// Kr integral staged in turn), then the water contents of all the nodes.
class PondedTimePerAdvance {
 public:
  explicit PondedTimePerAdvance(const SoilColumn& column) : column_(column) {}

  double operator()(double z) const { return time_per_advance(column_, z); }

  void at_nodes(const NodeValues& z, NodeValues& values) const {
    NodeValues u;
    NodeValues fc;
    for (std::size_t j = 0; j < rule_nodes; ++j) {
      u[j] = head_ahead_of_front(column_, z[j]);
      fc[j] = infiltration_capacity(column_, z[j], u[j]);
    }
    NodeValues theta;
    column_.theta_at_nodes(u, theta);
    for (std::size_t j = 0; j < rule_nodes; ++j) values[j] = (column_.ths() - theta[j]) / fc[j];
  }

 private:
  const SoilColumn& column_;
};

// Q2(a, b): the ponded travel time of the front from depth a to depth b (s).
inline double ponded_travel_time(const SoilColumn& column, double a, double b) {
  return integrate(PondedTimePerAdvance(column), a, b);
}

}  // namespace kolvat
