#pragma once
// The soil column above the water table: the soil, its curves and the depth
// of the water table, immutable once built, and the integrals over its
// curves.

#include "numerics/gauss_legendre.hpp"
#include "soil/relative_conductivity.hpp"
#include "soil/retention_curve.hpp"
#include "soil/soil_parameters.hpp"

namespace kolvat {

class SoilColumn {
 public:
  SoilColumn(const SoilParameters& soil, double wtd)
      : soil_(soil),
        wtd_(wtd),
        retention_(make_retention_curve(soil)),
        conductivity_(make_conductivity_curve(soil)) {}

  const SoilParameters& soil() const { return soil_; }
  double wtd() const { return wtd_; }  // m, depth of the water table below the surface
  double ksat() const { return soil_.ksat; }
  double ths() const { return soil_.ths; }

  double theta(double h) const { return swcc(retention_, h); }
  double kr(double h) const { return vkuns(conductivity_, h); }

  // Q1(a, b): the integral of Kr over heads from a to b (m). The curve is
  // chosen once, so the loop holds nothing but its formula.
  double kr_integral(double a, double b) const {
    return std::visit([a, b](const auto& kr) { return integrate(kr, a, b); }, conductivity_);
  }

  // Q3(a, b): the integral of theta over heads from a to b (m).
  double theta_integral(double a, double b) const {
    return std::visit([a, b](const auto& theta) { return integrate(theta, a, b); }, retention_);
  }

 private:
  SoilParameters soil_;
  double wtd_;
  RetentionCurve retention_;
  ConductivityCurve conductivity_;
};

}  // namespace kolvat
