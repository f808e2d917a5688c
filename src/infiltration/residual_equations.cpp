#include "infiltration/residual_equations.hpp"

#include <cmath>

#include "infiltration/wetting_front.hpp"
#include "numerics/quadrature.hpp"
#include "soil/relative_conductivity.hpp"
#include "soil/retention_curve.hpp"

namespace kolvat {

void gtp(ModelState& s, const double& x, double& f, double& df) {
  const double z = x;
  const double wtd = s.wtga1.WTD;
  const double ksat = s.gapar.ksat;
  const double rain = s.gapar.rain;
  double drive;
  qgaus(s, integrand_kr, 0.0, std::abs(wtd - z), model_order, drive);
  f = z - (drive / (rain - ksat)) * ksat;
  const double kr = vkuns(s, wtd - z, s.wtga2.iswcc, s.wtga2.ikuns);
  df = (ksat / (rain - ksat)) * kr + 1.0;
}

void gfz(ModelState& s, const double& x, double& f, double& df) {
  const double z = x;
  const double wtd = s.wtga1.WTD;
  // Limits reversed: minus the water held between the heads WTD - z and WTD.
  double held;
  qgaus(s, integrand_theta, wtd, wtd - z, model_order, held);
  f = (s.gapar.cumf - held) - s.gapar.ths * z;
  df = swcc(s, wtd - z, s.wtga2.iswcc) - s.gapar.ths;
}

void gfsvc(ModelState& s, const double& x, double& f, double& df) {
  const double z = x;
  double ponded_time;
  qgaus(s, integrand_func, 0.0, z, model_order, ponded_time);
  const Gapar& g = s.gapar;
  f = ((g.tcur - g.tp) + g.to) - ponded_time;
  // The integral left finf at its last node; the rate wanted is the one at z.
  const double u = std::abs(s.wtga1.WTD) - std::abs(z);
  const double fc = infiltration_capacity(s, z, u);
  s.gapar.finf = fc;
  df = (s.gapar.ths - swcc(s, u, s.wtga2.iswcc)) / (-fc);
}

void gfga(ModelState& s, const double& x, double& f, double& df) {
  const double cum = x;
  const Gapar& g = s.gapar;
  const double suction = g.dtheta * g.psif;
  f = cum - ((g.tcur - g.tp) + g.to) * g.ksat - suction * std::log(1.0 + cum / suction);
  df = 1.0 - suction / (cum + suction);
}

}  // namespace kolvat
