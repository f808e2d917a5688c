#include "soil/relative_conductivity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kolvat {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::int32_t bc = retention_brooks_corey;

// Kr(h) of the soil under retention curve `iswcc` and conductivity curve `ikuns`.
double kr_at(SoilParameters p, double h, std::int32_t iswcc, std::int32_t ikuns) {
  p.iswcc = iswcc;
  p.ikuns = ikuns;
  return vkuns(make_conductivity_curve(p), h);
}

// Brooks-Corey retention with thr = 0, so that Se comes out exact:
// at h = 1, theta = (2 * 1)^-2 * 0.5 = 0.125 and Se = 0.125 / 0.5 = 0.25.
SoilParameters soil(double kpar, double hae = 0.25) {
  SoilParameters s;
  s.ths = 0.5;
  s.thr = 0.0;
  s.alpha = 2.0;
  s.vnmvg = 2.0;
  s.kpar = kpar;
  s.hcg = 1.0;
  s.hae = hae;
  return s;
}

TEST(RelativeConductivity, ClosedFormsOutsideTheSaturatedZone) {
  const double q = std::sqrt(1.0 - 0.25 * 0.25);  // (1 - Se^(1/0.5))^0.5
  const double mualem = 0.5 * (1.0 - q) * (1.0 - q);
  EXPECT_NEAR(kr_at(soil(0.5), 1.0, bc, conductivity_mualem_van_genuchten), mualem, 1e-13 * mualem);
  EXPECT_EQ(kr_at(soil(3.0), 1.0, bc, conductivity_power_law), 1.0 / 64.0);
  EXPECT_EQ(kr_at(soil(0.7), 1.0, bc, conductivity_gardner_exponential), std::exp(-0.7));
  EXPECT_DOUBLE_EQ(kr_at(soil(2.0), 2.0, bc, conductivity_gardner_rational), 0.2);
}

TEST(RelativeConductivity, AirEntryHeadIsSaturated) {
  for (const double h : {0.25, -0.25, 0.0}) {
    EXPECT_EQ(kr_at(soil(0.5), h, bc, conductivity_mualem_van_genuchten), 1.0) << h;
    EXPECT_EQ(kr_at(soil(0.5), h, bc, conductivity_power_law), 1.0) << h;
    EXPECT_EQ(kr_at(soil(0.5), h, bc, conductivity_gardner_rational), 1.0) << h;
    EXPECT_EQ(kr_at(soil(0.5), h, bc, conductivity_gardner_exponential), std::exp(-0.5 * h));
  }
}

TEST(RelativeConductivity, SaturatedMualemWithZeroOrNegativeKpar) {
  EXPECT_EQ(kr_at(soil(0.0), 0.1, bc, conductivity_mualem_van_genuchten), 0.0);
  EXPECT_EQ(kr_at(soil(-0.5), 0.1, bc, conductivity_mualem_van_genuchten), inf);
}

TEST(RelativeConductivity, SaturatedPowerLawIsOneForAnyKpar) {
  for (const double kpar : {0.0, -1.5, 2.5, nan}) {
    EXPECT_EQ(kr_at(soil(kpar), 0.1, bc, conductivity_power_law), 1.0) << kpar;
  }
}

TEST(RelativeConductivity, GardnerExponentialUsesTheSignedHead) {
  for (const double h : {-5.0, 0.0, 5.0}) {
    EXPECT_EQ(kr_at(soil(0.0), h, bc, conductivity_gardner_exponential), 1.0);
  }
  EXPECT_GT(kr_at(soil(0.8), -1.0, bc, conductivity_gardner_exponential), 1.0);
  EXPECT_NE(kr_at(soil(0.8), -1.0, bc, conductivity_gardner_exponential),
            kr_at(soil(0.8), 1.0, bc, conductivity_gardner_exponential));
}

TEST(RelativeConductivity, GardnerRationalUsesTheSignedQuotient) {
  EXPECT_EQ(kr_at(soil(2.0), -2.0, bc, conductivity_gardner_rational),
            kr_at(soil(2.0), 2.0, bc, conductivity_gardner_rational));
  EXPECT_TRUE(std::isnan(kr_at(soil(1.5), -2.0, bc, conductivity_gardner_rational)));
  SoilParameters s = soil(1.5);
  s.hcg = 0.0;
  EXPECT_EQ(kr_at(s, 2.0, bc, conductivity_gardner_rational), 0.0);
}

TEST(RelativeConductivity, NanHead) {
  const SoilParameters s = soil(0.5);
  EXPECT_EQ(kr_at(s, nan, bc, conductivity_mualem_van_genuchten), 1.0);
  EXPECT_EQ(kr_at(s, nan, bc, conductivity_power_law), 1.0);
  EXPECT_EQ(kr_at(s, nan, bc, conductivity_gardner_rational), 1.0);
  EXPECT_TRUE(std::isnan(kr_at(s, nan, bc, conductivity_gardner_exponential)));
}

TEST(RelativeConductivity, UnknownConductivityCodesGiveZero) {
  for (const std::int32_t code : {0, 5, -3}) {
    for (const double h : {0.0, 1.0, -1.0, nan}) {
      EXPECT_EQ(kr_at(soil(0.5), h, bc, code), 0.0) << code;
    }
  }
}

TEST(RelativeConductivity, CurvesOnTheRetentionCurveIgnoreTheSign) {
  SoilParameters s = soil(0.37);
  s.thr = 0.05;
  for (const std::int32_t iswcc : {retention_van_genuchten, retention_brooks_corey}) {
    s.vmmvg = 0.3;
    for (const double h : {0.6, 1.0, 7.5}) {  // Se < 1 under both curves
      EXPECT_EQ(kr_at(s, h, iswcc, conductivity_mualem_van_genuchten),
                kr_at(s, -h, iswcc, conductivity_mualem_van_genuchten));
      EXPECT_EQ(kr_at(s, h, iswcc, conductivity_power_law),
                kr_at(s, -h, iswcc, conductivity_power_law));
    }
  }
}

TEST(RelativeConductivity, BadParametersPassThrough) {
  // ths = thr: Se = 0 / 0 outside the saturated zone, nothing divided inside.
  SoilParameters flat = soil(0.5);
  flat.thr = flat.ths;
  EXPECT_TRUE(std::isnan(kr_at(flat, 1.0, bc, conductivity_power_law)));
  EXPECT_FALSE(std::isfinite(kr_at(flat, 1.0, bc, conductivity_mualem_van_genuchten)));
  EXPECT_EQ(kr_at(flat, 0.1, bc, conductivity_power_law), 1.0);
  // An unknown retention code: theta = 0, Se = -thr / (ths - thr) < 0.
  SoilParameters s = soil(0.3);
  s.thr = 0.1;
  EXPECT_TRUE(std::isnan(kr_at(s, 1.0, 0, conductivity_mualem_van_genuchten)));
  EXPECT_TRUE(std::isnan(kr_at(s, 1.0, 0, conductivity_power_law)));
}

}  // namespace
}  // namespace kolvat
