/*
 * Pins the residual equations gtp, gfz, gfsvc and gfga, which take a state and one argument and
 * return a value f with its derivative df. The tests start from the state loam() builds and change
 * single fields of it. The helper `at` collects f and df, and `q` recomputes the integral an
 * equation rests on with 20 points. Expected values that repeat the equation's order of operations
 * are compared exactly, while closed forms get a tolerance. Since gfsvc also stores s.gapar.finf,
 * its expected values come from a copy of the state.
 */
#include "infiltration/residual_equations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "infiltration/wetting_front.hpp"
#include "numerics/gauss_legendre.hpp"
#include "numerics/quadrature.hpp"

#include "support/soil_fixtures.hpp"
namespace kolvat {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

struct Residual {
  double f;
  double df;
};

template <class Equation>
Residual at(Equation equation, ModelState& s, double x) {
  // Neither start value is a plausible result, so an equation that left f or df unwritten would
  // show up in the comparisons.
  Residual r{-999.0, -999.0};
  equation(s, x, r.f, r.df);
  return r;
}

// The code selects the integrand: 1 is the conductivity over head, 2 the time per unit advance
// over depth, 3 the water content over head.
double q(ModelState& s, int code, double a, double b) {
  double result;
  qgaus(s, code, a, b, 20, result);
  return result;
}

// The shifted time tcur - tp + to, in its order of operations; other orders
// round differently for the times of loam().
constexpr double shifted = (7263.3 - 1811.7) + 903.1;

// A van Genuchten-Mualem loam 1.5 m above its water table, in rain.
ModelState loam() {
  ModelState s = fixtures::van_genuchten_loam();
  s.gapar.rain = 5e-6;
  s.gapar.cumf = 0.05;
  s.gapar.tcur = 7263.3;
  s.gapar.tp = 1811.7;
  s.gapar.to = 903.1;
  return s;
}

TEST(PondingDepth, EndsBracketThePondingDepth) {
  ModelState s = loam();
  const Residual surface = at(gtp, s, 0.0);
  EXPECT_EQ(surface.f, -(q(s, 1, 0.0, 1.5) / (5e-6 - 2.9e-6)) * 2.9e-6);
  EXPECT_LT(surface.f, 0.0);
  // At z = 1.5 the head 1.5 - z is zero, so the integral vanishes and f is z itself. With f
  // negative at 0, a root lies between.
  EXPECT_EQ(at(gtp, s, 1.5).f, 1.5);
  for (const double z : {0.0, 0.3, 1.0, 1.5}) EXPECT_GE(at(gtp, s, z).df, 1.0) << z;
}

TEST(PondingDepth, OrderOfOperations) {
  ModelState s = loam();
  const double c = 5e-6 - 2.9e-6;
  // 1.9 is below the water table at 1.5: the integral then runs to |1.5 - 1.9| = 0.4, while the
  // derivative takes the signed head -0.4.
  for (const double z : {0.3, 1.1, 1.9}) {
    const Residual r = at(gtp, s, z);
    EXPECT_EQ(r.f, z - (q(s, 1, 0.0, std::abs(1.5 - z)) / c) * 2.9e-6) << z;
    EXPECT_EQ(r.df, (2.9e-6 / c) * vkuns(s, 1.5 - z, 1, 1) + 1.0) << z;
  }
}

TEST(PondingDepth, GardnerExponentialClosedForm) {
  ModelState s = loam();
  s.wtga2.ikuns = 3;
  s.wtga1.kpar = 1.7;
  const double z = 0.4;
  const double head = 1.5 - z;
  const double c = 2.9e-6 / (5e-6 - 2.9e-6);
  const Residual r = at(gtp, s, z);
  EXPECT_NEAR(r.f, z - (1.0 - std::exp(-1.7 * head)) / 1.7 * c, 1e-14);
  EXPECT_NEAR(r.df, c * std::exp(-1.7 * head) + 1.0, 1e-14);
}

TEST(CumulativeInfiltration, SurfaceAndClosedForm) {
  ModelState s = loam();
  const Residual surface = at(gfz, s, 0.0);
  EXPECT_EQ(surface.f, 0.05);
  EXPECT_EQ(surface.df, swcc(s, 1.5, 1) - 0.43);
  s.wtga2.iswcc = 0;  // theta = 0 everywhere: F(z) = ths * z
  const Residual r = at(gfz, s, 0.3);
  EXPECT_EQ(r.f, 0.05 - 0.43 * 0.3);
  EXPECT_EQ(r.df, -0.43);
}

TEST(CumulativeInfiltration, IsCumfMinusWaterTakenUp) {
  ModelState s = loam();
  for (const double z : {0.3, 0.7, 1.2}) {
    const Residual r = at(gfz, s, z);
    EXPECT_EQ(r.f, (0.05 - q(s, 3, 1.5, 1.5 - z)) - 0.43 * z) << z;
    // Swapping the limits flips the sign of the integral but may round differently, hence the
    // tolerance.
    const double taken_up = 0.43 * z - q(s, 3, 1.5 - z, 1.5);
    EXPECT_NEAR(r.f, 0.05 - taken_up, 1e-16) << z;
  }
}

TEST(TimeAfterPonding, ResidualAndRateAtItsOwnArgument) {
  ModelState s = loam();
  const double z = 0.6;
  // Integrand 2 and func both overwrite finf, so the expected values are made on a copy and s
  // keeps its own.
  ModelState reference = s;
  const double ponded_time = q(reference, 2, 0.0, z);
  const double rate_at_last_node = reference.gapar.finf;
  const double per_advance = func(reference, z);

  const Residual r = at(gfsvc, s, z);
  EXPECT_EQ(r.f, shifted - ponded_time);
  EXPECT_EQ(r.df, -per_advance);
  EXPECT_EQ(s.gapar.finf, reference.gapar.finf);
  // The integral leaves finf from its last node; gfsvc has to end with the value at z.
  EXPECT_NE(s.gapar.finf, rate_at_last_node);
}

TEST(TimeAfterPonding, SoilWithoutCurveRecords) {
  ModelState s = loam();
  s.wtga2.iswcc = 0;
  s.wtga2.ikuns = 0;
  const double z = 0.2;
  const Residual r = at(gfsvc, s, z);
  const double per_advance = 0.43 / 2.9e-6;
  EXPECT_NEAR(r.f, shifted - z * per_advance, 1e-10);
  EXPECT_EQ(r.df, -per_advance);
  EXPECT_EQ(s.gapar.finf, 2.9e-6);
}

TEST(TimeAfterPonding, FrontAtTheSurface) {
  ModelState s = loam();
  Residual r = at(gfsvc, s, 0.0);
  EXPECT_EQ(r.f, shifted);
  EXPECT_EQ(r.df, 0.0);
  // The capacity is infinite here, so the time per advance is +0 and its negation is -0.
  EXPECT_TRUE(std::signbit(r.df));
  EXPECT_EQ(s.gapar.finf, inf);
  s.wtga1.WTD = 0.0;
  r = at(gfsvc, s, 0.0);
  EXPECT_TRUE(std::isnan(r.f));
  EXPECT_TRUE(std::isnan(r.df));
  EXPECT_TRUE(std::isnan(s.gapar.finf));
}

TEST(GreenAmpt, ClosedFormAndEdges) {
  ModelState s = loam();
  s.gapar.dtheta = 0.3;
  s.gapar.psif = 0.11;
  Residual r = at(gfga, s, 0.0);
  EXPECT_EQ(r.f, -shifted * 2.9e-6);
  EXPECT_EQ(r.df, 0.0);
  const double big_f = 0.04;
  const double suction = 0.3 * 0.11;
  r = at(gfga, s, big_f);
  EXPECT_DOUBLE_EQ(r.f, big_f - shifted * 2.9e-6 - suction * std::log(1.0 + big_f / suction));
  EXPECT_DOUBLE_EQ(r.df, big_f / (big_f + suction));
  // Without suction the term becomes 0 * log(inf), which is NaN.
  s.gapar.psif = 0.0;
  r = at(gfga, s, big_f);
  EXPECT_TRUE(std::isnan(r.f));
}

}  // namespace
}  // namespace kolvat
