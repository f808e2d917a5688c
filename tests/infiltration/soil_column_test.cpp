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
SoilParameters brooks_corey_loam() {
  SoilParameters p;
  p.ths = 0.45;
  p.ksat = 2e-6;
  p.thr = 0.05;
  p.alpha = 5.0;
  p.vnmvg = 1.0;
  p.kpar = 0.6;
  p.hae = 0.2;
  p.iswcc = retention_brooks_corey;
  p.ikuns = conductivity_mualem_van_genuchten;
  return p;
}

TEST(SoilColumn, WithoutCurvesEveryIntegralIsZero) {
  SoilParameters p = brooks_corey_loam();
  p.iswcc = 0;
  p.ikuns = 0;
  const SoilColumn column(p, 1.5);
  EXPECT_EQ(column.kr_integral(0.0, 1.2), 0.0);
  EXPECT_EQ(column.theta_integral(0.3, 1.5), 0.0);
}

TEST(SoilColumn, GardnerExponentialConductivityIntegral) {
  SoilParameters p = brooks_corey_loam();
  p.ikuns = conductivity_gardner_exponential;
  for (const double kpar : {0.5, 2.0, 6.0}) {
    p.kpar = kpar;
    const SoilColumn column(p, 1.5);
    for (const double u : {0.3, 1.5, -1.0}) {
      const double expected = (1.0 - std::exp(-kpar * u)) / kpar;
      EXPECT_NEAR(column.kr_integral(0.0, u), expected, 1e-14 * std::abs(expected))
          << kpar << ' ' << u;
    }
  }
}

TEST(SoilColumn, BrooksCoreyWaterContentIntegral) {
  SoilParameters p = brooks_corey_loam();
  p.alpha = 1.0;
  p.hae = 1.0;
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
// vkuns and swcc, for every pair of curve codes and over saturated and
// unsaturated heads alike.
TEST(SoilColumn, IntegralsAreTheRuleOverSingleEvaluations) {
  for (const std::int32_t iswcc : {1, 2, 0}) {
    for (const std::int32_t ikuns : {1, 2, 3, 4, 5}) {
      SoilParameters p = brooks_corey_loam();
      p.vmmvg = 0.4;
      p.hcg = 0.7;
      p.iswcc = iswcc;
      p.ikuns = ikuns;
      const SoilColumn column(p, 1.5);
      const RetentionCurve retention = make_retention_curve(p);
      const ConductivityCurve conductivity = make_conductivity_curve(p);
      for (const auto& [a, b] : {std::pair{0.0, 1.3}, std::pair{1.5, 0.05}, std::pair{-0.4, 0.9}}) {
        const double kr = integrate([&](double h) { return vkuns(conductivity, h); }, a, b);
        const double theta = integrate([&](double h) { return swcc(retention, h); }, a, b);
        EXPECT_EQ(bits(column.kr_integral(a, b)), bits(kr)) << iswcc << ' ' << ikuns << ' ' << a;
        EXPECT_EQ(bits(column.theta_integral(a, b)), bits(theta))
            << iswcc << ' ' << ikuns << ' ' << a;
      }
    }
  }
}

}  // namespace
}  // namespace kolvat
