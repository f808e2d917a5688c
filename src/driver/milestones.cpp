#include "driver/milestones.hpp"

#include <cmath>

#include "driver/report_units.hpp"
#include "numerics/gauss_legendre.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/root_finder.hpp"
#include "soil/retention_curve.hpp"
#include "textio/free_form_writer.hpp"

namespace kolvat {

namespace {

// The smallest time to ponding that counts as ponding: the single-precision
// number nearest to 1e-12, held as a double.
constexpr double min_time_to_ponding = 9.999999960041972e-13;

double integral(ModelState& state, std::int32_t code, double a, double b) {
  double result = 0.0;
  qgaus(state, code, a, b, model_order, result);
  return result;
}

// Water taken up when the front reaches the saturated zone: ths * zsat less
// the water held there at the start.
double cumulative_at_saturation(ModelState& state, double zsat) {
  const double initial_water = integral(state, integrand_theta, state.wtga1.hae, state.wtga1.WTD);
  return state.gapar.ths * zsat - initial_water;
}

// Q2(0, zsat), the ponded travel time to the saturated zone. It is kept for
// the front equations, which reach the same integral at zsat in every row.
double ponded_time_to_zsat(ModelState& state, const DriverValues& driver) {
  const double time = integral(state, integrand_func, 0.0, driver.zsat);
  state.zsat_terms.ponded_time = time;
  return time;
}

// Ponding during the rain: solve for the ponding depth, then the time to
// ponding and the shift time; returns the ponded travel time to zsat.
double ponding_during_rain(ModelState& state, DriverValues& driver, Console& console) {
  Gapar& g = state.gapar;
  const double wtd = state.wtga1.WTD;
  driver.zp = wtd;
  nrsol1(state, console, 0.0, std::abs(wtd), driver.zp, selector_ponding_depth);
  const double wetted_water = integral(state, integrand_theta, wtd - driver.zp, wtd);
  driver.cumfp = g.ths * driver.zp - wetted_water;
  const double candidate = driver.cumfp / g.rain;
  if (!(candidate < min_time_to_ponding)) {
    g.tp = candidate;
    g.to = integral(state, integrand_func, 0.0, driver.zp);
  }
  return ponded_time_to_zsat(state, driver);
}

// The case of the run, in order of precedence; returns twp, the part of tw
// that follows tp - to.
double milestones_by_case(ModelState& state, DriverValues& driver, Console& console) {
  Gapar& g = state.gapar;
  if (driver.zsat <= 0.0) {
    write_free_form(console, {"Water Table at the surface!!"});
    driver.zsat = 0.0;
    driver.cumfw = 0.0;
    return 0.0;
  }
  if (g.rain == 0.0) {
    write_free_form(console, {"Initial ponding at surface"});
    const double twp = ponded_time_to_zsat(state, driver);
    driver.cumfw = cumulative_at_saturation(state, driver.zsat);
    return twp;
  }
  if (g.rain > g.ksat && g.rain > 0.0) {
    const double twp = ponding_during_rain(state, driver, console);
    driver.cumfw = cumulative_at_saturation(state, driver.zsat);
    return twp;
  }
  if (g.rain > 0.0 && g.rain <= g.ksat) {
    driver.cumfw = cumulative_at_saturation(state, driver.zsat);
    return driver.cumfw / g.rain;
  }
  driver.cumfw = 0.0;
  return 0.0;
}

void write_summary(const ModelState& state, const DriverValues& driver, Console& console) {
  const Gapar& g = state.gapar;
  write_free_form(console, {"Time to ponding, tp(s,h)=", g.tp, g.tp / seconds_per_hour});
  write_free_form(console, {"Shift time, to(s,h)=", g.to, g.to / seconds_per_hour});
  write_free_form(console, {"Depth to water table saturation (m)=", driver.zsat});
  write_free_form(console, {"Time to reach WT, tw(s,h)=", driver.tw, driver.tw / seconds_per_hour});
  write_free_form(console,
                  {"Cum. infiltration at tw(m,cm)=", driver.cumfw, driver.cumfw * cm_per_m});
}

}  // namespace

void compute_milestones(ModelState& state, DriverValues& driver, Console& console) {
  Gapar& g = state.gapar;
  driver.thi = swcc(state, state.wtga1.WTD, state.wtga2.iswcc);
  g.dtheta = g.ths - driver.thi;
  quad(state);
  driver.zsat = std::abs(state.wtga1.WTD) - std::abs(state.wtga1.hae);
  g.tp = 0.0;
  g.to = 0.0;
  write_free_form(console, {"Rainfall intensity (m/s)=", g.rain});
  const double twp = milestones_by_case(state, driver, console);
  // From here on zsat stays as it is: the front equations may keep their
  // terms at that depth.
  state.zsat_terms.zsat = driver.zsat;
  driver.tw = (g.tp - g.to) + twp;
  write_summary(state, driver, console);
}

}  // namespace kolvat
