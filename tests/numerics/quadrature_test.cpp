#include "numerics/quadrature.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "infiltration/wetting_front.hpp"
#include "numerics/gauss_legendre.hpp"

namespace kolvat {
namespace {

double q(ModelState& s, std::int32_t code, double a, double b, std::int32_t n = 20) {
  double result = -999.0;
  qgaus(s, code, a, b, n, result);
  return result;
}

// Brooks-Corey with lambda = 1, air entry at 1 / alpha, and Mualem
// conductivity: a soil on which every integrand varies.
ModelState loam() {
  ModelState s;
  s.gapar.ths = 0.45;
  s.gapar.ksat = 2e-6;
  s.wtga1.WTD = 1.5;
  s.wtga1.thr = 0.05;
  s.wtga1.alpha = 5.0;
  s.wtga1.vnmvg = 1.0;
  s.wtga1.kpar = 0.6;
  s.wtga1.hae = 0.2;
  s.wtga2.iswcc = 2;
  s.wtga2.ikuns = 1;
  quad(s);
  return s;
}

TEST(Quadrature, SoilWithoutCurveRecordsHasConstantIntegrands) {
  ModelState s = loam();
  s.wtga2.iswcc = 0;
  s.wtga2.ikuns = 0;
  EXPECT_EQ(q(s, integrand_kr, 0.0, 1.2), 0.0);
  EXPECT_EQ(q(s, integrand_theta, 0.3, 1.5), 0.0);
  // func = (ths - 0) / (ksat + (0 / t) * ksat) = ths / ksat at every node.
  const double z = 0.8;
  const double expected = z * s.gapar.ths / s.gapar.ksat;
  EXPECT_NEAR(q(s, integrand_func, 0.0, z), expected, 4e-16 * 20 * expected);
  EXPECT_EQ(s.gapar.finf, s.gapar.ksat);
}

TEST(Quadrature, GardnerExponentialMatchesItsClosedForm) {
  ModelState s = loam();
  s.wtga2.ikuns = conductivity_gardner_exponential;
  for (const double kpar : {0.5, 2.0, 6.0}) {
    for (const double u : {0.3, 1.5, -1.0}) {
      s.wtga1.kpar = kpar;
      const double expected = (1.0 - std::exp(-kpar * u)) / kpar;
      EXPECT_NEAR(q(s, integrand_kr, 0.0, u), expected, 1e-14 * std::abs(expected))
          << kpar << ' ' << u;
    }
  }
}

TEST(Quadrature, BrooksCoreyWaterContentMatchesItsClosedForm) {
  ModelState s = loam();
  s.wtga1.alpha = 1.0;
  s.wtga1.hae = 1.0;
  // theta = thr + (ths - thr) / h on [1, 2]: integral thr + (ths - thr) ln 2.
  const double expected = 0.05 + (0.45 - 0.05) * std::log(2.0);
  EXPECT_NEAR(q(s, integrand_theta, 1.0, 2.0), expected, 1e-15);
  EXPECT_NEAR(q(s, integrand_theta, 2.0, 1.0), -expected, 1e-15);
}

TEST(Quadrature, OrderOneIsTheMidpointRule) {
  ModelState s = loam();
  const double a = 0.3;
  const double b = 1.1;
  const double xr = 0.5 * (b - a);
  EXPECT_EQ(q(s, integrand_theta, a, b, 1), xr * (swcc(s, 0.5 * (b + a), 2) * 2.0));
}

TEST(Quadrature, OrderZeroOrBelowGivesZeroWithoutEvaluating) {
  ModelState s = loam();
  for (const std::int32_t n : {0, -4}) {
    for (const std::int32_t code : {integrand_kr, integrand_func, integrand_theta}) {
      s.gapar.finf = 123.0;
      const double result = q(s, code, 0.0, 0.9, n);
      EXPECT_EQ(result, 0.0);
      EXPECT_FALSE(std::signbit(result));
      EXPECT_EQ(s.gapar.finf, 123.0);
    }
  }
}

TEST(Quadrature, UnfilledOrdersSumZeroWeightsAtTheMidpoint) {
  ModelState s = loam();
  for (const std::int32_t code : {integrand_kr, integrand_func, integrand_theta}) {
    EXPECT_EQ(q(s, code, 0.1, 0.9, 15), 0.0);
  }
  // Every node of order 15 lies at the midpoint: func ran there last.
  ModelState at_midpoint = s;
  func(at_midpoint, 0.5);
  EXPECT_EQ(s.gapar.finf, at_midpoint.gapar.finf);
}

TEST(Quadrature, OrderAboveTwentyIsRejected) {
  ModelState s = loam();
  double result = 0.0;
  EXPECT_THROW(qgaus(s, integrand_theta, 0.0, 1.0, 21, result), std::out_of_range);
}

TEST(Quadrature, EveryOtherCodeIntegratesWaterContent) {
  ModelState s = loam();
  const double theta = q(s, integrand_theta, 0.1, 1.4);
  for (const std::int32_t code : {0, 4, 7, -1}) {
    EXPECT_EQ(q(s, code, 0.1, 1.4), theta) << code;
  }
}

TEST(Quadrature, EmptyAndReversedIntervals) {
  ModelState s = loam();
  for (const std::int32_t code : {integrand_kr, integrand_func, integrand_theta}) {
    EXPECT_EQ(q(s, code, 0.7, 0.7), 0.0) << code;
    const double forward = q(s, code, 0.3, 1.1);
    EXPECT_NEAR(q(s, code, 1.1, 0.3), -forward, 4e-15 * std::abs(forward)) << code;
  }
}

// NaN results included: the same bits.
std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// The rule written out node by node over single evaluations of f.
template <class F>
double written_out(const ModelState& s, double a, double b, F f) {
  const double xm = 0.5 * (b + a);
  const double xr = 0.5 * (b - a);
  double sum = 0.0;
  for (int j = 1; j <= 20; ++j) sum = sum + f(s.cint.x(j, 20) * xr + xm) * s.cint.w(j, 20);
  return xr * sum;
}

// The integrals choose the curve once and keep its parameters; bit for bit
// they are the sums of vkuns and swcc at the nodes, for every pair of curve
// codes and over saturated and unsaturated heads alike.
TEST(Quadrature, CurveIntegralsEqualTheSumsOfSingleEvaluations) {
  for (const std::int32_t iswcc : {1, 2, 0}) {
    for (const std::int32_t ikuns : {1, 2, 3, 4, 5}) {
      ModelState s = loam();
      s.wtga1.vmmvg = 0.4;
      s.wtga1.hcg = 0.7;
      s.wtga2.iswcc = iswcc;
      s.wtga2.ikuns = ikuns;
      for (const auto& [a, b] : {std::pair{0.0, 1.3}, std::pair{1.5, 0.05}, std::pair{-0.4, 0.9}}) {
        const double kr = written_out(
            s, a, b, [&s](double t) { return vkuns(s, t, s.wtga2.iswcc, s.wtga2.ikuns); });
        const double theta =
            written_out(s, a, b, [&s](double t) { return swcc(s, t, s.wtga2.iswcc); });
        EXPECT_EQ(bits(q(s, integrand_kr, a, b)), bits(kr)) << iswcc << ' ' << ikuns << ' ' << a;
        EXPECT_EQ(bits(q(s, integrand_theta, a, b)), bits(theta))
            << iswcc << ' ' << ikuns << ' ' << a;
      }
    }
  }
}

TEST(Quadrature, FuncIntegralLeavesTheRateAtTheLastNode) {
  ModelState s = loam();
  const double z = 0.9;
  const double integral = q(s, integrand_func, 0.0, z);
  ModelState at_last_node = s;
  func(at_last_node, s.cint.x(20, 20) * (0.5 * z) + 0.5 * z);
  EXPECT_EQ(s.gapar.finf, at_last_node.gapar.finf);
  EXPECT_GT(integral, 0.0);
}

}  // namespace
}  // namespace kolvat
