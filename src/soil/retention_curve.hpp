#pragma once
// Water retention curve theta(h): volumetric water content (m3/m3) at a head
// h (m). Only magnitudes of h and of the air-entry head count.
//
// Inline: this is an integrand of the nested quadratures.

#include <cmath>
#include <cstdint>

#include "driver/model_state.hpp"

namespace kolvat {

// Retention curve codes held in wtga2.iswcc.
inline constexpr std::int32_t retention_van_genuchten = 1;
inline constexpr std::int32_t retention_brooks_corey = 2;

// Water content at head h for curve `code`; 0.0 for an unknown code.
// Se is never clamped, and bad parameters give IEEE results, not errors.
inline double swcc(const ModelState& s, double h, std::int32_t code) {
  const Wtga1& c = s.wtga1;
  const double ths = s.gapar.ths;
  switch (code) {
    case retention_van_genuchten: {
      // van Genuchten (1980): Se = (1 + |alpha h|^n)^(-m). A NaN head fails
      // the test and counts as saturated.
      double se = 1.0;
      if (std::abs(h) > std::abs(c.hae)) {
        se = std::pow(1.0 + std::pow(std::abs(c.alpha * h), c.vnmvg), -c.vmmvg);
      }
      return c.thr + se * (ths - c.thr);
    }
    case retention_brooks_corey: {
      // Brooks and Corey (1964): Se = (alpha |h|)^(-lambda); alpha keeps its sign.
      if (std::abs(c.hae) >= std::abs(h)) return ths;
      const double se = std::pow(c.alpha * std::abs(h), -c.vnmvg);
      return c.thr + se * (ths - c.thr);
    }
    default:
      return 0.0;
  }
}

}  // namespace kolvat
