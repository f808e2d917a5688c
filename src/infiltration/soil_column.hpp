#pragma once
// The soil column above the water table: the soil, its curves and the depth
// of the water table, immutable once built, and the integrals over its
// curves.

#include <array>
#include <cstddef>

#include "numerics/gauss_legendre.hpp"
#include "soil/soil.hpp"
#include "soil/soil_curves.hpp"

namespace kolvat {

class SoilColumn {
 public:
  SoilColumn(const Soil& soil, double wtd)
      : soil_(soil),
        wtd_(wtd),
        retention_(retention_curve(soil)),
        conductivity_(conductivity_curve(soil)) {}

  const Soil& soil() const { return soil_; }
  double wtd() const { return wtd_; }  // m, depth of the water table below the surface
  double ksat() const { return soil_.saturated_conductivity; }                  // m/s
  double ths() const { return soil_.saturated_water_content; }                  // m3/m3
  double air_entry_head() const { return kolvat::air_entry_head(retention_); }  // m, |hae|

  double theta(double h) const { return water_content(retention_, h); }
  double kr(double h) const { return relative_conductivity(conductivity_, h); }

  // theta(h[j]) at every node of the rule, in the curve's stages.
  void theta_at_nodes(const NodeValues& h, NodeValues& theta) const {
    std::visit([&h, &theta](const auto& curve) { curve.at_nodes(h, theta); }, retention_);
  }

  // Q1(a, b): the integral of Kr over heads from a to b (m). The curve is
  // chosen once, so the loops hold nothing but its formula.
  double kr_integral(double a, double b) const {
    return std::visit([a, b](const auto& kr) { return integrate(kr, a, b); }, conductivity_);
  }

  // Q3(a, b): the integral of theta over heads from a to b (m).
  double theta_integral(double a, double b) const {
    return std::visit([a, b](const auto& theta) { return integrate(theta, a, b); }, retention_);
  }

 private:
  Soil soil_;
  double wtd_;
  AnyRetentionCurve retention_;
  AnyConductivityCurve conductivity_;
};

}  // namespace kolvat
