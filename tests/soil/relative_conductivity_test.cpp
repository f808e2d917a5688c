// The relative conductivity curves: closed forms, the saturated zone up to
// the soil's air-entry head, the signed head of Gardner's curves, and bad
// parameters passing through as IEEE results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "soil/soil_curves.hpp"

namespace kolvat {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Brooks-Corey retention with thr = 0, so that Se comes out exact:
// at h = 1, theta = (2 * 1)^-2 * 0.5 = 0.125 and Se = 0.125 / 0.5 = 0.25.
Soil soil(ConductivityParameters conductivity, double hae = 0.25) {
  Soil s;
  s.saturated_water_content = 0.5;
  s.retention = BrooksCorey{0.0, 2.0, 2.0, hae};
  s.conductivity = conductivity;
  return s;
}

double kr_at(const Soil& s, double h) {
  return relative_conductivity(conductivity_curve(s), h);
}

// Each kind with its one shape parameter k (Gardner's rational with a head
// scale of 1 m).
ConductivityParameters mualem(double k) {
  return Mualem{k};
}
ConductivityParameters power_law(double k) {
  return PowerLaw{k};
}
ConductivityParameters gardner_exponential(double k) {
  return GardnerExponential{k};
}
ConductivityParameters gardner_rational(double k) {
  return GardnerRational{1.0, k};
}

TEST(RelativeConductivity, ClosedFormsOutsideTheSaturatedZone) {
  const double q = std::sqrt(1.0 - 0.25 * 0.25);  // (1 - Se^(1/0.5))^0.5
  const double mualem_kr = 0.5 * (1.0 - q) * (1.0 - q);
  EXPECT_NEAR(kr_at(soil(mualem(0.5)), 1.0), mualem_kr, 1e-13 * mualem_kr);
  EXPECT_EQ(kr_at(soil(power_law(3.0)), 1.0), 1.0 / 64.0);
  EXPECT_EQ(kr_at(soil(gardner_exponential(0.7)), 1.0), std::exp(-0.7));
  EXPECT_DOUBLE_EQ(kr_at(soil(gardner_rational(2.0)), 2.0), 0.2);
}

TEST(RelativeConductivity, AirEntryHeadIsSaturated) {
  for (const double h : {0.25, -0.25, 0.0}) {
    EXPECT_EQ(kr_at(soil(mualem(0.5)), h), 1.0) << h;
    EXPECT_EQ(kr_at(soil(power_law(0.5)), h), 1.0) << h;
    EXPECT_EQ(kr_at(soil(gardner_rational(0.5)), h), 1.0) << h;
    EXPECT_EQ(kr_at(soil(gardner_exponential(0.5)), h), std::exp(-0.5 * h));
  }
}

TEST(RelativeConductivity, SaturatedMualemWithZeroOrNegativeM) {
  EXPECT_EQ(kr_at(soil(mualem(0.0)), 0.1), 0.0);
  EXPECT_EQ(kr_at(soil(mualem(-0.5)), 0.1), inf);
}

TEST(RelativeConductivity, SaturatedPowerLawIsOneForAnyExponent) {
  for (const double exponent : {0.0, -1.5, 2.5, nan}) {
    EXPECT_EQ(kr_at(soil(power_law(exponent)), 0.1), 1.0) << exponent;
  }
}

TEST(RelativeConductivity, GardnerExponentialUsesTheSignedHead) {
  for (const double h : {-5.0, 0.0, 5.0}) EXPECT_EQ(kr_at(soil(gardner_exponential(0.0)), h), 1.0);
  EXPECT_GT(kr_at(soil(gardner_exponential(0.8)), -1.0), 1.0);
  EXPECT_NE(kr_at(soil(gardner_exponential(0.8)), -1.0),
            kr_at(soil(gardner_exponential(0.8)), 1.0));
}

TEST(RelativeConductivity, GardnerRationalUsesTheSignedQuotient) {
  EXPECT_EQ(kr_at(soil(gardner_rational(2.0)), -2.0), kr_at(soil(gardner_rational(2.0)), 2.0));
  EXPECT_TRUE(std::isnan(kr_at(soil(gardner_rational(1.5)), -2.0)));
  EXPECT_EQ(kr_at(soil(GardnerRational{0.0, 1.5}), 2.0), 0.0);
}

TEST(RelativeConductivity, NanHead) {
  EXPECT_EQ(kr_at(soil(mualem(0.5)), nan), 1.0);
  EXPECT_EQ(kr_at(soil(power_law(0.5)), nan), 1.0);
  EXPECT_EQ(kr_at(soil(gardner_rational(0.5)), nan), 1.0);
  EXPECT_TRUE(std::isnan(kr_at(soil(gardner_exponential(0.5)), nan)));
}

TEST(RelativeConductivity, WithoutACurveNothingFlows) {
  for (const double h : {0.0, 1.0, -1.0, nan}) EXPECT_EQ(kr_at(soil(NoConductivity{}), h), 0.0);
}

TEST(RelativeConductivity, CurvesOnTheRetentionCurveIgnoreTheSign) {
  for (const RetentionParameters retention :
       {RetentionParameters{VanGenuchten{0.05, 2.0, 2.0, 0.3, 0.25}},
        RetentionParameters{BrooksCorey{0.05, 2.0, 2.0, 0.25}}}) {
    for (const ConductivityParameters conductivity : {mualem(0.37), power_law(0.37)}) {
      Soil s = soil(conductivity);
      s.retention = retention;
      for (const double h : {0.6, 1.0, 7.5}) EXPECT_EQ(kr_at(s, h), kr_at(s, -h)) << h;
    }
  }
}

// The air-entry head of the soil is its retention curve's, for Gardner's
// rational curve too.
TEST(RelativeConductivity, TheSaturatedZoneIsTheRetentionCurves) {
  Soil s = soil(gardner_rational(2.0), 0.5);
  EXPECT_EQ(kr_at(s, 0.4), 1.0);
  s.retention = NoRetention{};
  EXPECT_DOUBLE_EQ(kr_at(s, 0.4), 1.0 / (1.0 + 0.16));
}

TEST(RelativeConductivity, BadParametersPassThrough) {
  // ths = thr: Se = 0 / 0 outside the saturated zone, nothing divided inside.
  Soil flat = soil(power_law(0.5));
  flat.retention = BrooksCorey{0.5, 2.0, 2.0, 0.25};
  EXPECT_TRUE(std::isnan(kr_at(flat, 1.0)));
  flat.conductivity = mualem(0.5);
  EXPECT_FALSE(std::isfinite(kr_at(flat, 1.0)));
  flat.conductivity = power_law(0.5);
  EXPECT_EQ(kr_at(flat, 0.1), 1.0);
  // Without a retention curve theta = 0 and Se = 0 / ths outside the
  // saturated zone, which is empty.
  for (const ConductivityParameters conductivity : {mualem(0.3), power_law(0.3)}) {
    Soil dry = soil(conductivity);
    dry.retention = NoRetention{};
    EXPECT_EQ(kr_at(dry, 1.0), 0.0);
    EXPECT_EQ(kr_at(dry, 0.0), 1.0);
  }
}

}  // namespace
}  // namespace kolvat
