#include "driver/solution_table.hpp"

#include "driver/report_units.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/root_finder.hpp"
#include "textio/fixed_layout.hpp"
#include "textio/layouts.hpp"

namespace kolvat {

namespace {

constexpr double steps_to_tw = 200.0;
constexpr double min_time_step = 0.001;      // s
constexpr std::int32_t table_rows = 210;     // 10 more than the steps up to tw
constexpr double before_tw_margin = -1e-05;  // s: t - tw at most this is before tw
constexpr double saturated_rate_factor = 0.02;

enum class Phase { rain_limited, ponded, saturated };

struct Row {
  double F;  // m
  double f;  // m/s
  double z;  // m
};

Phase phase_at(const ModelState& state, const DriverValues& driver, double t) {
  const Gapar& g = state.gapar;
  if (g.tp >= t || (g.ksat >= g.rain && g.rain != 0.0 && driver.tw > t)) {
    return Phase::rain_limited;
  }
  if (t - driver.tw <= before_tw_margin) return Phase::ponded;
  return Phase::saturated;
}

// All rain infiltrates; the front depth follows from F.
Row rain_limited_row(ModelState& state, DriverValues& driver, Console& console, double t,
                     double& z) {
  Gapar& g = state.gapar;
  g.finf = g.rain;
  g.cumf = t * g.rain;
  nrsol1(state, console, driver.zlo, driver.zsat, z, selector_cumulative);
  driver.zlo = z;
  return {g.cumf, g.finf, z};
}

// The ponded solution with its clock shifted; f is the capacity the search
// left in finf.
Row ponded_row(ModelState& state, DriverValues& driver, Console& console) {
  Gapar& g = state.gapar;
  nrsol1(state, console, driver.zlo, driver.zsat, driver.zlo, selector_after_ponding);
  const double z = driver.zlo;
  const double wtd = state.wtga1.WTD;
  double wetted_water = 0.0;
  qgaus(state, integrand_theta, wtd - z, wtd, model_order, wetted_water);
  g.cumf = g.ths * z - wetted_water;
  return {g.cumf, g.finf, z};
}

// The rate chosen by the option pair once the front has reached zsat,
// capped by the rain.
double saturated_rate(const ModelState& state, const DriverValues& driver) {
  const Gapar& g = state.gapar;
  const double q = g.ksat / driver.xsat;
  double f = 0.0;
  if (driver.isat == 1) {
    f = (state.wtga1.WTD * saturated_rate_factor) * q;
  } else if (driver.isat == 2) {
    f = g.ksat;
  } else {
    f = saturated_rate_factor * q;
  }
  if (g.rain > 0.0) f = f < g.rain ? f : g.rain;
  return f;
}

Row saturated_row(ModelState& state, DriverValues& driver, double t) {
  Gapar& g = state.gapar;
  const double f = saturated_rate(state, driver);
  g.finf = f;
  g.cumf = (t - driver.tw) * f + driver.cumfw;
  driver.zlo = driver.zsat;
  return {g.cumf, f, driver.zsat};
}

void write_row(Console& console, double t, const Row& row) {
  write_fixed(
      console, layouts::table_row,
      {t / seconds_per_hour, row.F * cm_per_m, row.f * cm_per_h_per_m_per_s, row.z * cm_per_m});
}

}  // namespace

void write_solution_table(ModelState& state, DriverValues& driver, Console& console) {
  write_fixed(console, layouts::table_header);
  write_fixed(console, layouts::dash_line);

  driver.dt = driver.tw / steps_to_tw;
  if (driver.tw == 0.0 || driver.dt < min_time_step) driver.dt = min_time_step;
  driver.zlo = 0.0;

  // The front depth of the rain-limited search; its last value is what a
  // missing-bracket report shows as the incoming root.
  double z = 0.0;
  double t = driver.mode == RunMode::single_time ? driver.setim : driver.dt;
  for (std::int32_t row = 1;; ++row) {
    state.gapar.tcur = t;
    Row values{};
    switch (phase_at(state, driver, t)) {
      case Phase::rain_limited:
        values = rain_limited_row(state, driver, console, t, z);
        break;
      case Phase::ponded:
        values = ponded_row(state, driver, console);
        break;
      case Phase::saturated:
        values = saturated_row(state, driver, t);
        break;
    }
    z = values.z;
    write_row(console, t, values);
    if (driver.mode == RunMode::single_time || row + 1 > table_rows) return;
    t = t + driver.dt;
  }
}

}  // namespace kolvat
