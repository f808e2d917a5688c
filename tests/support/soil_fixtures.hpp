#pragma once
// Soils shared by the tests of the model.

#include "soil/soil_parameters.hpp"

namespace kolvat::fixtures {

// A van Genuchten-Mualem loam; the tests put it 1.5 m above its water table.
inline SoilParameters van_genuchten_loam() {
  SoilParameters p;
  p.ths = 0.43;
  p.ksat = 2.9e-6;
  p.thr = 0.078;
  p.alpha = 3.6;
  p.vnmvg = 1.56;
  p.vmmvg = 1.0 - 1.0 / 1.56;
  p.kpar = 1.0 - 1.0 / 1.56;
  p.iswcc = retention_van_genuchten;
  p.ikuns = conductivity_mualem_van_genuchten;
  return p;
}

inline constexpr double loam_wtd = 1.5;  // m

}  // namespace kolvat::fixtures
