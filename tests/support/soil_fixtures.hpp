#pragma once
// Soils shared by the tests of the model.

#include "soil/soil.hpp"

namespace kolvat::fixtures {

// A van Genuchten-Mualem loam; the tests put it 1.5 m above its water table.
inline Soil van_genuchten_loam() {
  Soil s;
  s.saturated_water_content = 0.43;
  s.saturated_conductivity = 2.9e-6;
  s.retention = VanGenuchten{0.078, 3.6, 1.56, 1.0 - 1.0 / 1.56};
  s.conductivity = Mualem{1.0 - 1.0 / 1.56};
  return s;
}

inline constexpr double loam_wtd = 1.5;  // m

}  // namespace kolvat::fixtures
