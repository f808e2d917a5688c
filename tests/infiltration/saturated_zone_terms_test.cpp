// The terms gfsvc and gfz keep at zsat: evaluations that take them from the
// record give the very bits of the full computation, f, df and finf alike.

#include "infiltration/saturated_zone_terms.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "infiltration/residual_equations.hpp"
#include "numerics/gauss_legendre.hpp"
#include "numerics/quadrature.hpp"

namespace kolvat {
namespace {

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// A Brooks-Corey soil with Mualem conductivity and a saturated zone 0.3 m
// thick above a water table at 1.5 m, so that zsat = 1.2 and the capacity
// there integrates Kr over the saturated heads.
ModelState soil() {
  ModelState s;
  s.gapar.ths = 0.45;
  s.gapar.ksat = 3.1e-6;
  s.gapar.tp = 1811.7;
  s.gapar.to = 903.1;
  s.wtga1.WTD = 1.5;
  s.wtga1.thr = 0.05;
  s.wtga1.alpha = 1.0 / 0.3;
  s.wtga1.vnmvg = 0.4;
  s.wtga1.kpar = 0.6;
  s.wtga1.hae = 0.3;
  s.wtga2.iswcc = 2;
  s.wtga2.ikuns = 1;
  quad(s);
  return s;
}

constexpr double zsat = 1.2;

struct Evaluation {
  double f = -999.0;
  double df = -999.0;
  double finf = -999.0;
};

template <class Equation>
Evaluation evaluate(Equation equation, ModelState& s, double z) {
  Evaluation e;
  s.gapar.finf = -1.0;  // whatever an earlier call left there
  equation(s, z, e.f, e.df);
  e.finf = s.gapar.finf;
  return e;
}

void expect_same_bits(const Evaluation& kept, const Evaluation& full) {
  EXPECT_EQ(bits(kept.f), bits(full.f));
  EXPECT_EQ(bits(kept.df), bits(full.df));
  EXPECT_EQ(bits(kept.finf), bits(full.finf));
}

TEST(SaturatedZoneTerms, GfsvcAtZsatFromKeptTermsHasTheBitsOfTheFullComputation) {
  ModelState full = soil();
  ModelState kept = soil();
  kept.zsat_terms.zsat = zsat;
  // The row's time changes; the kept travel time and capacity do not.
  for (const double tcur : {7263.3, 9120.25, 40000.0}) {
    full.gapar.tcur = tcur;
    kept.gapar.tcur = tcur;
    expect_same_bits(evaluate(gfsvc, kept, zsat), evaluate(gfsvc, full, zsat));
  }
  ASSERT_TRUE(kept.zsat_terms.ponded_time.has_value());
  ASSERT_TRUE(kept.zsat_terms.capacity.has_value());
  // After the first call both came from the record; finf still ends at the
  // capacity at zsat, which the full computation stored.
  EXPECT_EQ(bits(kept.gapar.finf), bits(kept.zsat_terms.capacity->capacity));
}

TEST(SaturatedZoneTerms, TravelTimeKeptByTheSummaryIsTheIntegralGfsvcMakes) {
  ModelState full = soil();
  ModelState kept = soil();
  double twp = 0.0;
  qgaus(kept, 2, 0.0, zsat, 20, twp);  // as the summary computes it for tw
  kept.zsat_terms.zsat = zsat;
  kept.zsat_terms.ponded_time = twp;
  full.gapar.tcur = kept.gapar.tcur = 8000.5;
  expect_same_bits(evaluate(gfsvc, kept, zsat), evaluate(gfsvc, full, zsat));
}

TEST(SaturatedZoneTerms, GfzAtZsatFromKeptTermsHasTheBitsOfTheFullComputation) {
  ModelState full = soil();
  ModelState kept = soil();
  kept.zsat_terms.zsat = zsat;
  for (const double cumf : {0.01, 0.0375, 0.2}) {
    full.gapar.cumf = cumf;
    kept.gapar.cumf = cumf;
    expect_same_bits(evaluate(gfz, kept, zsat), evaluate(gfz, full, zsat));
  }
  EXPECT_TRUE(kept.zsat_terms.held_water.has_value());
}

TEST(SaturatedZoneTerms, OnlyZsatItselfIsKept) {
  ModelState s = soil();
  s.zsat_terms.zsat = zsat;
  double f = 0.0;
  double df = 0.0;
  gfsvc(s, 0.7, f, df);
  gfz(s, 0.7, f, df);
  EXPECT_FALSE(s.zsat_terms.ponded_time.has_value());
  EXPECT_FALSE(s.zsat_terms.capacity.has_value());
  EXPECT_FALSE(s.zsat_terms.held_water.has_value());
  // Without a depth nothing is kept at all.
  ModelState no_depth = soil();
  gfsvc(no_depth, zsat, f, df);
  EXPECT_FALSE(no_depth.zsat_terms.capacity.has_value());
}

TEST(SaturatedZoneTerms, MinusZeroIsNotTheDepthZero) {
  // With the front at the surface the capacity is +inf at 0 and -inf at -0
  // (Sf / z); terms kept at 0 must not serve an evaluation at -0.
  ModelState kept = soil();
  ModelState full = soil();
  kept.zsat_terms.zsat = 0.0;
  evaluate(gfsvc, kept, 0.0);
  ASSERT_TRUE(kept.zsat_terms.capacity.has_value());
  const Evaluation at_minus_zero = evaluate(gfsvc, kept, -0.0);
  expect_same_bits(at_minus_zero, evaluate(gfsvc, full, -0.0));
  EXPECT_LT(at_minus_zero.finf, 0.0);
}

}  // namespace
}  // namespace kolvat
