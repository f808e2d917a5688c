#pragma once
// Model states shared by the tests of the numerical core.

#include "driver/model_state.hpp"
#include "numerics/gauss_legendre.hpp"

namespace kolvat::fixtures {

// A van Genuchten-Mualem loam 1.5 m above its water table, with the
// quadrature table filled; tests add the rain and the times they need.
inline ModelState van_genuchten_loam() {
  ModelState s;
  s.gapar.ths = 0.43;
  s.gapar.ksat = 2.9e-6;
  s.wtga1.WTD = 1.5;
  s.wtga1.thr = 0.078;
  s.wtga1.alpha = 3.6;
  s.wtga1.vnmvg = 1.56;
  s.wtga1.vmmvg = 1.0 - 1.0 / 1.56;
  s.wtga1.kpar = 1.0 - 1.0 / 1.56;
  s.wtga2.iswcc = 1;
  s.wtga2.ikuns = 1;
  quad(s);
  return s;
}

}  // namespace kolvat::fixtures
