// The ponded rows against oracles independent of the code that makes them:
// the rate against the centred difference of F over the table, the
// capacity at the ponding depth against the rain, and the ponded clock
// (t - tp + to) against the travel time to the front's depth, integrated
// here by an adaptive quadrature from the curves' own formulas, for a soil
// whose curves have closed-form integrals and two shipped soils.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "run/run.hpp"
#include "soil/soil_curves.hpp"
#include "support/adaptive_quadrature.hpp"
#include "support/recording_receiver.hpp"

namespace kolvat {
namespace {

using kolvat::testing::adaptive_simpson;
using kolvat::testing::RecordingReceiver;

constexpr double wtd = 1.5;  // m

// A soil's curves at heads h >= 0 from their formulas, written here anew,
// and the capillary drive Sf(u), the integral of Kr from 0 to u.
struct Curves {
  double ksat;
  double ths;
  std::function<double(double)> theta;
  std::function<double(double)> drive;
};

template <class... Kinds>
struct Overloaded : Kinds... {
  using Kinds::operator()...;
};
template <class... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;

// The effective saturation of each retention curve, from its formula; a
// kind without one here does not compile.
std::function<double(double)> effective_saturation(const RetentionParameters& retention) {
  return std::visit(Overloaded{[](const VanGenuchten& p) -> std::function<double(double)> {
                                 return [p](double h) {
                                   return std::pow(1.0 + std::pow(p.alpha * h, p.n), -p.m);
                                 };
                               },
                               [](const BrooksCorey& bc) -> std::function<double(double)> {
                                 return [bc](double h) {
                                   return h <= bc.air_entry_head
                                              ? 1.0
                                              : std::pow(bc.alpha * h, -bc.pore_size_index);
                                 };
                               },
                               [](const NoRetention&) -> std::function<double(double)> {
                                 return [](double) { return 0.0; };
                               }},
                    retention);
}

double residual_water_content(const RetentionParameters& retention) {
  return std::visit(
      [](const auto& p) {
        if constexpr (requires { p.residual_water_content; }) return p.residual_water_content;
        return 0.0;
      },
      retention);
}

Curves curves_of(const Soil& soil) {
  Curves c{soil.saturated_conductivity, soil.saturated_water_content, {}, {}};
  const std::function<double(double)> se = effective_saturation(soil.retention);
  const double thr = residual_water_content(soil.retention);
  c.theta = [se, thr, ths = c.ths](double h) { return thr + se(h) * (ths - thr); };
  // Kr of each conductivity curve, from its formula; a kind without one
  // here does not compile.
  const std::function<double(double)> kr = std::visit(
      Overloaded{[&se](const Mualem& p) -> std::function<double(double)> {
                   return [se, m = p.m](double h) {
                     const double s = se(h);
                     const double q = 1.0 - std::pow(1.0 - std::pow(s, 1.0 / m), m);
                     return std::sqrt(s) * q * q;
                   };
                 },
                 [&se](const PowerLaw& p) -> std::function<double(double)> {
                   return [se, eta = p.exponent](double h) { return std::pow(se(h), eta); };
                 },
                 [](const GardnerExponential& p) -> std::function<double(double)> {
                   return [a = p.alpha](double h) { return std::exp(-a * h); };
                 },
                 [&soil](const GardnerRational& p) -> std::function<double(double)> {
                   const double hae = air_entry_head(retention_curve(soil));
                   return [p, hae](double h) {
                     return h > hae ? 1.0 / (1.0 + std::pow(h / p.head_scale, p.exponent)) : 1.0;
                   };
                 },
                 [](const NoConductivity&) -> std::function<double(double)> {
                   return [](double) { return 0.0; };
                 }},
      soil.conductivity);
  if (const auto* gardner = std::get_if<GardnerExponential>(&soil.conductivity)) {
    const double a = gardner->alpha;  // Sf(u) = (1 - exp(-a u)) / a
    c.drive = [a](double u) { return (1.0 - std::exp(-a * u)) / a; };
  } else {
    // Kr falls steeply from the saturated front: with h = t^4 the integrand
    // 4 t^3 Kr(t^4) is smooth at t = 0.
    c.drive = [kr](double u) {
      const auto smooth = [&kr](double t) { return 4.0 * t * t * t * kr(t * t * t * t); };
      return adaptive_simpson(smooth, 0.0, std::sqrt(std::sqrt(u)), 1e-13);
    };
  }
  return c;
}

// The capacity with the front at depth z (m/s), and the ponded travel time
// from the surface to depth z (s).
double capacity(const Curves& c, double z) {
  return c.ksat * (1.0 + c.drive(wtd - z) / z);
}

double ponded_travel_time(const Curves& c, double z) {
  const auto per_advance = [&c](double s) {
    return s == 0.0 ? 0.0 : (c.ths - c.theta(wtd - s)) / capacity(c, s);
  };
  // To a part in 1e10 of the time the front would take at ksat alone.
  return adaptive_simpson(per_advance, 0.0, z, 1e-10 * z * c.ths / c.ksat);
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A soil, a rain that ponds it, and how closely each oracle holds: the
// 20-point rule is exact to rounding on smooth curves, less so on the cusp
// of Mualem's Kr at saturation and on the power law's kink at the air-entry
// head.
struct OracleSoil {
  const char* name;
  std::string parameter_file;
  double rain;  // m/s, above ksat
  double slope_tolerance;
  double capacity_tolerance;
  double clock_tolerance;
};

const OracleSoil soils[] = {
    // Brooks-Corey retention with Gardner's exponential conductivity: theta
    // and Sf in closed form.
    {"closed-form", "1e-5 0.1 0.4 0 0 0\n1.5\n2 0.05 2.0 0.5\n3 1.7\n1 1.0\n", 2e-5, 3e-3, 1e-12,
     1e-12},
    {"loam", file_text(std::filesystem::path(KOLVAT_SOURCE_DIR) / "examples/loam/kolvat.iso"), 5e-6,
     2e-3, 1e-3, 1e-3},
    {"brooks-corey-loam",
     file_text(std::filesystem::path(KOLVAT_SOURCE_DIR) / "examples/brooks-corey-loam/kolvat.iso"),
     5e-6, 3e-2, 1e-2, 2e-2},
};

Soil soil_of(const std::string& text) {
  Channel file = Channel::in_memory(text, parameter_file_unit, parameter_file_name);
  RunReceiver quiet;
  return std::get<ParameterFile>(read_parameter_file(file, wtd, quiet)).soil;
}

RecordingReceiver run_of(const std::string& text, double rain, std::optional<double> setim) {
  RecordingReceiver receiver;
  (void)run({{wtd, rain, setim}, ParameterSource::in_memory(text)}, receiver);
  return receiver;
}

void PrintTo(const OracleSoil& soil, std::ostream* out) {
  *out << soil.name;
}

class PondedSolution : public ::testing::TestWithParam<OracleSoil> {};

// The rate of a ponded row is the capacity at the front; the table's F is
// the water stored behind it. Their agreement, dF/dt = f, ties the two.
TEST_P(PondedSolution, TheRateIsTheSlopeOfTheCumulativeInfiltration) {
  for (const double rain : {GetParam().rain, 0.0}) {
    const RecordingReceiver table = run_of(GetParam().parameter_file, rain, std::nullopt);
    const std::vector<SolutionRow>& rows = table.rows;
    ASSERT_EQ(rows.size(), 210u);
    int checked = 0;
    for (std::size_t i = 9; i + 1 < rows.size(); ++i) {
      if (rows[i - 1].phase != Phase::ponded || rows[i + 1].phase != Phase::ponded) continue;
      const double slope = (rows[i + 1].F - rows[i - 1].F) / (rows[i + 1].time - rows[i - 1].time);
      EXPECT_NEAR(slope, rows[i].f, GetParam().slope_tolerance * rows[i].f)
          << "rain " << rain << " row " << i + 1;
      ++checked;
    }
    EXPECT_GT(checked, 50) << rain;
  }
}

// At tp the front is at the ponding depth, where the capacity has fallen to
// the rain.
TEST_P(PondedSolution, TheCapacityAtThePondingDepthIsTheRain) {
  const OracleSoil& s = GetParam();
  const RecordingReceiver summary = run_of(s.parameter_file, s.rain, std::nullopt);
  ASSERT_TRUE(summary.milestones);
  const double tp = summary.milestones->tp;
  ASSERT_GT(tp, 0.0);
  const RecordingReceiver at_ponding = run_of(s.parameter_file, s.rain, tp);
  ASSERT_EQ(at_ponding.rows.size(), 1u);
  const double zp = at_ponding.rows[0].z;
  EXPECT_NEAR(capacity(curves_of(soil_of(s.parameter_file)), zp), s.rain,
              s.capacity_tolerance * s.rain);
}

// After ponding the front stands where the ponded front stands at the
// shifted time t - tp + to: the travel time to its depth.
TEST_P(PondedSolution, ThePondedClockIsTheTravelTimeToTheFront) {
  const OracleSoil& s = GetParam();
  const Curves curves = curves_of(soil_of(s.parameter_file));
  for (const double rain : {s.rain, 0.0}) {
    const RecordingReceiver table = run_of(s.parameter_file, rain, std::nullopt);
    const Milestones& m = *table.milestones;
    int checked = 0;
    for (std::size_t i = 0; i < table.rows.size(); i += 19) {
      const SolutionRow& row = table.rows[i];
      if (row.phase != Phase::ponded) continue;
      const double clock = row.time - m.tp + m.to;
      EXPECT_NEAR(ponded_travel_time(curves, row.z), clock, s.clock_tolerance * clock)
          << "rain " << rain << " row " << row.row;
      ++checked;
    }
    EXPECT_GE(checked, 4) << rain;
  }
}

INSTANTIATE_TEST_SUITE_P(Soils, PondedSolution, ::testing::ValuesIn(soils),
                         [](const ::testing::TestParamInfo<OracleSoil>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace kolvat
