#pragma once
// The parameters of a soil as the parameter file gives them, by their
// documented names. A value the file does not set is 0, and a curve code
// of 0 selects no curve.

#include <cstdint>

namespace kolvat {

// Retention curve codes (iswcc).
inline constexpr std::int32_t retention_van_genuchten = 1;
inline constexpr std::int32_t retention_brooks_corey = 2;

// Relative conductivity curve codes (ikuns).
inline constexpr std::int32_t conductivity_mualem_van_genuchten = 1;
inline constexpr std::int32_t conductivity_power_law = 2;
inline constexpr std::int32_t conductivity_gardner_exponential = 3;
inline constexpr std::int32_t conductivity_gardner_rational = 4;

struct SoilParameters {
  double ksat = 0.0;       // m/s     saturated hydraulic conductivity
  double psif = 0.0;       // m       Green-Ampt suction head at the wetting front
  double ths = 0.0;        // m3/m3   saturated volumetric water content
  double thr = 0.0;        // m3/m3   residual water content
  double alpha = 0.0;      // 1/m     retention-curve scale parameter
  double vnmvg = 0.0;      // -       van Genuchten n, or Brooks-Corey lambda
  double vmmvg = 0.0;      // -       van Genuchten m
  double kpar = 0.0;       // -       shape parameter of the conductivity curve
  double hcg = 0.0;        // 1/m, m  type 2: Brooks-Corey alpha; type 4: head scale
  double hae = 0.0;        // m       air-entry head, a magnitude once read
  std::int32_t iswcc = 0;  // retention curve code
  std::int32_t ikuns = 0;  // relative conductivity curve code
};

}  // namespace kolvat
