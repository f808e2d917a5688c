// The integrals over the curves of a soil column, Q1 over Kr and Q3 over
// theta: closed forms, and the very bits of the 20-point rule over swcc and
// vkuns for every pair of curves.
#include "infiltration/soil_column.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kolvat {
namespace {

// Brooks-Corey with lambda = 1, air entry at 1 / alpha, and Mualem
// conductivity: a soil on which every integrand varies.
Soil brooks_corey_loam() {
  return {2e-6, 0.45, BrooksCorey{0.05, 5.0, 1.0, 0.2}, Mualem{0.6}};
}

TEST(SoilColumn, WithoutCurvesEveryIntegralIsZero) {
  Soil p = brooks_corey_loam();
  p.retention = NoRetention{};
  p.conductivity = NoConductivity{};
  const SoilColumn column(p, 1.5);
  EXPECT_EQ(column.kr_integral(0.0, 1.2), 0.0);
  EXPECT_EQ(column.theta_integral(0.3, 1.5), 0.0);
}

TEST(SoilColumn, GardnerExponentialConductivityIntegral) {
  Soil p = brooks_corey_loam();
  for (const double kpar : {0.5, 2.0, 6.0}) {
    p.conductivity = GardnerExponential{kpar};
    const SoilColumn column(p, 1.5);
    for (const double u : {0.3, 1.5, -1.0}) {
      const double expected = (1.0 - std::exp(-kpar * u)) / kpar;
      EXPECT_NEAR(column.kr_integral(0.0, u), expected, 1e-14 * std::abs(expected))
          << kpar << ' ' << u;
    }
  }
}

TEST(SoilColumn, BrooksCoreyWaterContentIntegral) {
  Soil p = brooks_corey_loam();
  p.retention = BrooksCorey{0.05, 1.0, 1.0, 1.0};
  const SoilColumn column(p, 1.5);
  // theta = thr + (ths - thr) / h on [1, 2]: integral thr + (ths - thr) ln 2.
  const double expected = 0.05 + (0.45 - 0.05) * std::log(2.0);
  EXPECT_NEAR(column.theta_integral(1.0, 2.0), expected, 1e-15);
  EXPECT_NEAR(column.theta_integral(2.0, 1.0), -expected, 1e-15);
}

// NaN results included: the same bits.
std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// The integrals choose the curve once; bit for bit they are the rule over
// the curves' values at single heads, for every pair of curve kinds and over
// saturated and unsaturated heads alike.
TEST(SoilColumn, IntegralsAreTheRuleOverSingleEvaluations) {
  const RetentionParameters retentions[] = {VanGenuchten{0.05, 5.0, 1.0, 0.4, 0.2},
                                            BrooksCorey{0.05, 5.0, 1.0, 0.2}, NoRetention{}};
  const ConductivityParameters conductivities[] = {Mualem{0.6}, PowerLaw{0.6},
                                                   GardnerExponential{0.6},
                                                   GardnerRational{0.7, 0.6}, NoConductivity{}};
  for (const RetentionParameters& retention : retentions) {
    for (const ConductivityParameters& conductivity : conductivities) {
      const Soil p{2e-6, 0.45, retention, conductivity};
      const SoilColumn column(p, 1.5);
      const AnyRetentionCurve theta_curve = retention_curve(p);
      const AnyConductivityCurve kr_curve = conductivity_curve(p);
      const auto kinds = testing::Message() << retention.index() << ' ' << conductivity.index();
      for (const auto& [a, b] : {std::pair{0.0, 1.3}, std::pair{1.5, 0.05}, std::pair{-0.4, 0.9}}) {
        const double kr =
            integrate([&](double h) { return relative_conductivity(kr_curve, h); }, a, b);
        const double theta =
            integrate([&](double h) { return water_content(theta_curve, h); }, a, b);
        EXPECT_EQ(bits(column.kr_integral(a, b)), bits(kr)) << kinds << ' ' << a;
        EXPECT_EQ(bits(column.theta_integral(a, b)), bits(theta)) << kinds << ' ' << a;
      }
    }
  }
}

}  // namespace
}  // namespace kolvat
