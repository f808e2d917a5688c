#pragma once
// The relative conductivity as the front's path integrates it: the soil's
// curve, except Mualem's on a van Genuchten retention curve, whose
// 1 - Se^(1/m) cancels near saturation when formed from Se: there it is
// formed from x = |alpha h|^n as 1 - (1 + x)^(-r), r = m_vG / m, by its
// binomial series for small x. The curve's formula in double precision
// jumps by (eps)^m there (to exactly 1 where Se rounds to 1), which no
// refinement of the path could resolve; this form is accurate to a few
// roundings at every head.

#include <cmath>
#include <optional>

#include "infiltration/soil_column.hpp"
#include "numerics/elementary_functions.hpp"

namespace kolvat {

class PathConductivity {
 public:
  explicit PathConductivity(const SoilColumn& column) : column_(column) {
    const Soil& soil = column.soil();
    const auto* retention = std::get_if<VanGenuchten>(&soil.retention);
    const auto* mualem = std::get_if<Mualem>(&soil.conductivity);
    if (retention && mualem && mualem->m > 0.0 && retention->m > 0.0) {
      mualem_ = MualemOnVanGenuchten{*retention, mualem->m, retention->m / mualem->m};
    }
  }

  double operator()(double h) const {
    if (!mualem_ || !(std::abs(h) > std::abs(mualem_->retention.air_entry_head))) {
      return column_.kr(h);
    }
    const MualemOnVanGenuchten& c = *mualem_;
    const double x = math::pow(std::abs(c.retention.alpha * h), c.retention.n);
    const double se = math::pow(1.0 + x, -c.retention.m);
    const double q = math::pow(one_minus_power(x, c.ratio), c.m);
    return std::sqrt(se) * ((1.0 - q) * (1.0 - q));
  }

 private:
  struct MualemOnVanGenuchten {
    VanGenuchten retention;
    double m;      // Mualem's
    double ratio;  // r = m_vG / m
  };

  // 1 - (1 + x)^(-r) for x >= 0: the alternating binomial series
  // r x - r (r + 1) / 2 x^2 + ... below 1/4, the power above.
  static double one_minus_power(double x, double r) {
    if (x >= 0.25) return 1.0 - math::pow(1.0 + x, -r);
    double term = r * x;
    double sum = term;
    for (int k = 1; k < 400 && std::abs(term) > 1e-18 * std::abs(sum); ++k) {
      term = -term * ((r + static_cast<double>(k)) / static_cast<double>(k + 1)) * x;
      sum = sum + term;
    }
    return sum;
  }

  const SoilColumn& column_;
  std::optional<MualemOnVanGenuchten> mualem_;
};

}  // namespace kolvat
