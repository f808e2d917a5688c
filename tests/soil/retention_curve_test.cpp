#include "soil/retention_curve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kolvat {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// theta(h) of the soil under retention curve `code`.
double theta_at(SoilParameters p, double h, std::int32_t code) {
  p.iswcc = code;
  return swcc(make_retention_curve(p), h);
}

// ths and thr chosen so that thr + (ths - thr) rounds away from ths: the
// van Genuchten curve must go through that formula even when saturated.
SoilParameters soil(double alpha, double n, double m, double hae) {
  SoilParameters s;
  s.ths = 0.43;
  s.thr = 0.1;
  s.alpha = alpha;
  s.vnmvg = n;
  s.vmmvg = m;
  s.hae = hae;
  return s;
}

double from_se(const SoilParameters& s, double se) {
  return s.thr + se * (s.ths - s.thr);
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
    const SoilParameters s = soil(c.alpha, c.n, c.m, 0.0);
    EXPECT_DOUBLE_EQ(theta_at(s, c.h, retention_van_genuchten), from_se(s, c.se)) << c.h;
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
    const SoilParameters s = soil(c.alpha, c.lambda, 7.0, 0.1);
    EXPECT_DOUBLE_EQ(theta_at(s, c.h, retention_brooks_corey), from_se(s, c.se)) << c.h;
  }
}

TEST(RetentionCurve, AirEntryHeadIsSaturatedUnderBothTypes) {
  for (const double hae : {0.3, -0.3}) {
    const SoilParameters s = soil(2.0, 1.5, 0.4, hae);
    for (const double h : {0.3, -0.3, 0.1, 0.0}) {
      EXPECT_EQ(theta_at(s, h, retention_van_genuchten), 0.1 + 1.0 * (0.43 - 0.1)) << h;
      EXPECT_NE(theta_at(s, h, retention_van_genuchten), 0.43);
      EXPECT_EQ(theta_at(s, h, retention_brooks_corey), 0.43) << h;
    }
    EXPECT_LT(theta_at(s, 0.31, retention_van_genuchten), 0.42);
    EXPECT_NE(theta_at(s, -0.31, retention_brooks_corey), 0.43);
  }
}

TEST(RetentionCurve, ZeroAirEntryHead) {
  const SoilParameters s = soil(2.0, 1.5, 0.4, 0.0);
  EXPECT_EQ(theta_at(s, 0.0, retention_van_genuchten), from_se(s, 1.0));
  EXPECT_EQ(theta_at(s, 0.0, retention_brooks_corey), 0.43);
  EXPECT_LT(theta_at(s, 0.01, retention_van_genuchten), from_se(s, 1.0));
  // alpha |h| far below 1: Se = (alpha |h|)^-lambda is huge, never clamped.
  EXPECT_GT(theta_at(s, 1e-300, retention_brooks_corey), 1.0);
}

TEST(RetentionCurve, BrooksCoreyAboveSaturationIsNotClamped) {
  const SoilParameters s = soil(2.0, 2.0, 0.0, 0.1);
  const double theta = theta_at(s, 0.25, retention_brooks_corey);  // Se = 0.5^-2 = 4
  EXPECT_DOUBLE_EQ(theta, from_se(s, 4.0));
  EXPECT_GT(theta, s.ths);
}

TEST(RetentionCurve, VanGenuchtenWithZeroMIsSaturatedEverywhere) {
  const SoilParameters s = soil(2.0, 1.5, 0.0, 0.0);
  for (const double h : {0.01, 1.0, 1e6}) {
    EXPECT_EQ(theta_at(s, h, retention_van_genuchten), from_se(s, 1.0));
  }
}

TEST(RetentionCurve, NanHead) {
  const SoilParameters s = soil(2.0, 1.5, 0.4, 0.3);
  EXPECT_EQ(theta_at(s, nan, retention_van_genuchten), 0.1 + (0.43 - 0.1));
  EXPECT_TRUE(std::isnan(theta_at(s, nan, retention_brooks_corey)));
}

TEST(RetentionCurve, UnknownCodesGiveZero) {
  const SoilParameters s = soil(2.0, 1.5, 0.4, 0.3);
  for (const std::int32_t code : {0, 3, -1, 99}) {
    for (const double h : {0.0, 0.5, -2.0, nan}) {
      const double theta = theta_at(s, h, code);
      EXPECT_EQ(theta, 0.0) << code;
      EXPECT_FALSE(std::signbit(theta));
    }
  }
}

TEST(RetentionCurve, SignOfTheHeadNeverMatters) {
  const SoilParameters s = soil(1.7, 1.3, 0.23, 0.2);
  for (const double h : {0.15, 0.2, 0.7, 3.0, 40.0}) {
    for (const std::int32_t code : {retention_van_genuchten, retention_brooks_corey}) {
      EXPECT_EQ(theta_at(s, h, code), theta_at(s, -h, code)) << h;
    }
  }
}

TEST(RetentionCurve, BadBrooksCoreyParametersPassThrough) {
  EXPECT_TRUE(std::isnan(theta_at(soil(-2.0, 1.5, 0.0, 0.1), 1.0, retention_brooks_corey)));
  EXPECT_EQ(theta_at(soil(0.0, 1.5, 0.0, 0.1), 1.0, retention_brooks_corey),
            std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace kolvat
