#pragma once
// Relative hydraulic conductivity Kr(h) = K(h) / Ks (dimensionless) at a head
// h (m). The Gardner types use the signed head in their formulas.
//
// Inline: this is the innermost integrand of the nested quadratures.

#include <cmath>
#include <cstdint>

#include "driver/model_state.hpp"
#include "soil/retention_curve.hpp"

namespace kolvat {

// Conductivity curve codes held in wtga2.ikuns.
inline constexpr std::int32_t conductivity_mualem_van_genuchten = 1;
inline constexpr std::int32_t conductivity_power_law = 2;
inline constexpr std::int32_t conductivity_gardner_exponential = 3;
inline constexpr std::int32_t conductivity_gardner_rational = 4;

// Effective saturation for the types built on the retention curve: taken
// from the water content even where the curve could give it directly, and
// 1 without any division at |h| <= |hae| (or a NaN head).
inline double effective_saturation(const ModelState& s, double h, std::int32_t iswcc) {
  const Wtga1& c = s.wtga1;
  if (std::abs(h) > std::abs(c.hae)) {
    const double theta = swcc(s, h, iswcc);
    return (theta - c.thr) / (s.gapar.ths - c.thr);
  }
  return 1.0;
}

// Kr at head h for retention curve `iswcc` and conductivity curve `ikuns`;
// 0.0 for an unknown conductivity code.
inline double vkuns(const ModelState& s, double h, std::int32_t iswcc, std::int32_t ikuns) {
  const Wtga1& c = s.wtga1;
  switch (ikuns) {
    case conductivity_mualem_van_genuchten: {
      // Mualem (1976) with van Genuchten's m = kpar:
      // Kr = sqrt(Se) (1 - (1 - Se^(1/m))^m)^2. Saturated, this is 1 for
      // kpar > 0, 0 for kpar = 0 and +inf for kpar < 0.
      const double se = effective_saturation(s, h, iswcc);
      const double p = std::pow(se, 1.0 / c.kpar);
      const double q = std::pow(1.0 - p, c.kpar);
      return std::sqrt(se) * ((1.0 - q) * (1.0 - q));
    }
    case conductivity_power_law: {
      // Brooks-Corey type: Kr = Se^kpar, so 1^kpar = 1 when saturated.
      const double se = effective_saturation(s, h, iswcc);
      return std::pow(se, c.kpar);
    }
    case conductivity_gardner_exponential:
      // Gardner (1958): Kr = exp(-kpar h) at every head, sign kept.
      return std::exp(-c.kpar * h);
    case conductivity_gardner_rational:
      // Gardner (1958): Kr = 1 / (1 + (h / hcg)^kpar) outside the saturated zone.
      if (std::abs(h) > std::abs(c.hae)) return 1.0 / (1.0 + std::pow(h / c.hcg, c.kpar));
      return 1.0;
    default:
      return 0.0;
  }
}

}  // namespace kolvat
