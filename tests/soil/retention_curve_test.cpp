// The retention curves: closed forms, the saturated zone up to the air-entry
// head, and bad parameters passing through as IEEE results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "soil/soil_curves.hpp"

namespace kolvat {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ths and thr chosen so that thr + (ths - thr) rounds away from ths: the
// van Genuchten curve must go through that formula even when saturated.
constexpr double ths = 0.43;
constexpr double thr = 0.1;

double van_genuchten(double alpha, double n, double m, double hae, double h) {
  return VanGenuchtenCurve(VanGenuchten{thr, alpha, n, m, hae}, ths)(h);
}

double brooks_corey(double alpha, double lambda, double hae, double h) {
  return BrooksCoreyCurve(BrooksCorey{thr, alpha, lambda, hae}, ths)(h);
}

double from_se(double se) {
  return thr + se * (ths - thr);
}

TEST(RetentionCurve, VanGenuchtenClosedForms) {
  struct Case {
    double alpha, n, m, h, se;
  };
  const Case cases[] = {
      {2.0, 1.0, 1.0, 1.5, 0.25},         // (1 + 3)^-1
      {1.0, 2.0, 0.5, 0.75, 0.8},         // (1 + 0.5625)^-0.5
      {0.5, 3.0, 2.0, -4.0, 1.0 / 81.0},  // |alpha h| of a negative head
      {-0.5, 3.0, 2.0, 4.0, 1.0 / 81.0},  // |alpha h| of a negative alpha
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(van_genuchten(c.alpha, c.n, c.m, 0.0, c.h), from_se(c.se)) << c.h;
  }
}

TEST(RetentionCurve, BrooksCoreyClosedForms) {
  struct Case {
    double alpha, lambda, h, se;
  };
  const Case cases[] = {
      {2.0, 2.0, 2.0, 1.0 / 16.0},
      {2.0, 2.0, -2.0, 1.0 / 16.0},
      {0.5, 0.5, 8.0, 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(brooks_corey(c.alpha, c.lambda, 0.1, c.h), from_se(c.se)) << c.h;
  }
}

TEST(RetentionCurve, AirEntryHeadIsSaturatedUnderBothKinds) {
  for (const double hae : {0.3, -0.3}) {
    for (const double h : {0.3, -0.3, 0.1, 0.0}) {
      EXPECT_EQ(van_genuchten(2.0, 1.5, 0.4, hae, h), 0.1 + 1.0 * (0.43 - 0.1)) << h;
      EXPECT_NE(van_genuchten(2.0, 1.5, 0.4, hae, h), 0.43);
      EXPECT_EQ(brooks_corey(2.0, 1.5, hae, h), 0.43) << h;
    }
    EXPECT_LT(van_genuchten(2.0, 1.5, 0.4, hae, 0.31), 0.42);
    EXPECT_NE(brooks_corey(2.0, 1.5, hae, -0.31), 0.43);
  }
}

TEST(RetentionCurve, ZeroAirEntryHead) {
  EXPECT_EQ(van_genuchten(2.0, 1.5, 0.4, 0.0, 0.0), from_se(1.0));
  EXPECT_EQ(brooks_corey(2.0, 1.5, 0.0, 0.0), 0.43);
  EXPECT_LT(van_genuchten(2.0, 1.5, 0.4, 0.0, 0.01), from_se(1.0));
  // alpha |h| far below 1: Se = (alpha |h|)^-lambda is huge, never clamped.
  EXPECT_GT(brooks_corey(2.0, 1.5, 0.0, 1e-300), 1.0);
}

TEST(RetentionCurve, BrooksCoreyAboveSaturationIsNotClamped) {
  const double theta = brooks_corey(2.0, 2.0, 0.1, 0.25);  // Se = 0.5^-2 = 4
  EXPECT_DOUBLE_EQ(theta, from_se(4.0));
  EXPECT_GT(theta, ths);
}

TEST(RetentionCurve, VanGenuchtenWithZeroMIsSaturatedEverywhere) {
  for (const double h : {0.01, 1.0, 1e6}) {
    EXPECT_EQ(van_genuchten(2.0, 1.5, 0.0, 0.0, h), from_se(1.0));
  }
}

TEST(RetentionCurve, NanHead) {
  EXPECT_EQ(van_genuchten(2.0, 1.5, 0.4, 0.3, nan), 0.1 + (0.43 - 0.1));
  EXPECT_TRUE(std::isnan(brooks_corey(2.0, 1.5, 0.3, nan)));
}

TEST(RetentionCurve, WithoutACurveTheSoilHoldsNoWater) {
  for (const double h : {0.0, 0.5, -2.0, nan}) {
    const double theta = NoRetentionCurve()(h);
    EXPECT_EQ(theta, 0.0);
    EXPECT_FALSE(std::signbit(theta));
  }
}

TEST(RetentionCurve, SignOfTheHeadNeverMatters) {
  for (const double h : {0.15, 0.2, 0.7, 3.0, 40.0}) {
    EXPECT_EQ(van_genuchten(1.7, 1.3, 0.23, 0.2, h), van_genuchten(1.7, 1.3, 0.23, 0.2, -h)) << h;
    EXPECT_EQ(brooks_corey(1.7, 1.3, 0.2, h), brooks_corey(1.7, 1.3, 0.2, -h)) << h;
  }
}

TEST(RetentionCurve, BadBrooksCoreyParametersPassThrough) {
  EXPECT_TRUE(std::isnan(brooks_corey(-2.0, 1.5, 0.1, 1.0)));
  EXPECT_EQ(brooks_corey(0.0, 1.5, 0.1, 1.0), std::numeric_limits<double>::infinity());
}

// A soil's parameters select their curve, built with the soil's saturated
// water content; the air-entry head is the retention curve's magnitude.
TEST(RetentionCurve, TheSoilsParametersSelectTheCurve) {
  Soil soil;
  soil.saturated_water_content = ths;
  soil.retention = VanGenuchten{thr, 2.0, 1.5, 0.4, -0.3};
  EXPECT_EQ(water_content(retention_curve(soil), 0.7), van_genuchten(2.0, 1.5, 0.4, 0.3, 0.7));
  EXPECT_EQ(air_entry_head(retention_curve(soil)), 0.3);
  soil.retention = BrooksCorey{thr, 2.0, 1.5, 0.3};
  EXPECT_EQ(water_content(retention_curve(soil), 0.7), brooks_corey(2.0, 1.5, 0.3, 0.7));
  EXPECT_EQ(water_content(retention_curve(soil), 0.2), ths);
  soil.retention = NoRetention{};
  EXPECT_EQ(water_content(retention_curve(soil), 0.7), 0.0);
  EXPECT_EQ(air_entry_head(retention_curve(soil)), 0.0);
}

}  // namespace
}  // namespace kolvat
