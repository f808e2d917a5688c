// The front equations at ponding, for a cumulative infiltration and after
// ponding: f and df in their order of operations, closed forms, and the rate
// the ponded-time equation gives at its own argument.
#include "infiltration/front_equations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "infiltration/wetting_front.hpp"
#include "support/soil_fixtures.hpp"

namespace kolvat {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double rain = 5e-6;
constexpr double cumf = 0.05;
// The shifted time (tcur - tp) + to, in its order of operations; other orders
// round differently for these times.
constexpr double shifted = (7263.3 - 1811.7) + 903.1;

SoilColumn loam(Soil p = fixtures::van_genuchten_loam(), double wtd = fixtures::loam_wtd) {
  return SoilColumn(p, wtd);
}

// A model whose zsat none of these tests evaluates at.
InfiltrationModel model_of(const SoilColumn& column) {
  return InfiltrationModel(column, 1.45, std::nullopt);
}

TEST(PondingDepth, EndsBracketThePondingDepth) {
  const SoilColumn column = loam();
  const FrontEquationValue surface = ponding_equation(column, rain, 0.0);
  EXPECT_EQ(surface.f, -(column.kr_integral(0.0, 1.5) / (rain - 2.9e-6)) * 2.9e-6);
  EXPECT_LT(surface.f, 0.0);
  EXPECT_EQ(ponding_equation(column, rain, 1.5).f, 1.5);
  for (const double z : {0.0, 0.3, 1.0, 1.5})
    EXPECT_GE(ponding_equation(column, rain, z).df, 1.0) << z;
}

TEST(PondingDepth, OrderOfOperations) {
  const SoilColumn column = loam();
  const double c = rain - 2.9e-6;
  for (const double z : {0.3, 1.1, 1.9}) {
    const FrontEquationValue r = ponding_equation(column, rain, z);
    EXPECT_EQ(r.f, z - (column.kr_integral(0.0, std::abs(1.5 - z)) / c) * 2.9e-6) << z;
    EXPECT_EQ(r.df, (2.9e-6 / c) * column.kr(1.5 - z) + 1.0) << z;
  }
}

TEST(PondingDepth, GardnerExponentialClosedForm) {
  Soil p = fixtures::van_genuchten_loam();
  p.conductivity = GardnerExponential{1.7};
  const double z = 0.4;
  const double head = 1.5 - z;
  const double c = 2.9e-6 / (rain - 2.9e-6);
  const FrontEquationValue r = ponding_equation(loam(p), rain, z);
  EXPECT_NEAR(r.f, z - (1.0 - std::exp(-1.7 * head)) / 1.7 * c, 1e-14);
  EXPECT_NEAR(r.df, c * std::exp(-1.7 * head) + 1.0, 1e-14);
}

TEST(CumulativeInfiltration, SurfaceAndClosedForm) {
  const SoilColumn column = loam();
  const FrontEquationValue surface = infiltration_equation(model_of(column), cumf, 0.0);
  EXPECT_EQ(surface.f, cumf);
  EXPECT_EQ(surface.df, column.theta(1.5) - 0.43);
  Soil dry = fixtures::van_genuchten_loam();
  dry.retention = NoRetention{};  // theta = 0 everywhere: F(z) = ths * z
  const FrontEquationValue r = infiltration_equation(model_of(loam(dry)), cumf, 0.3);
  EXPECT_EQ(r.f, cumf - 0.43 * 0.3);
  EXPECT_EQ(r.df, -0.43);
}

TEST(CumulativeInfiltration, IsCumfMinusWaterTakenUp) {
  const SoilColumn column = loam();
  const InfiltrationModel model = model_of(column);
  for (const double z : {0.3, 0.7, 1.2}) {
    const FrontEquationValue r = infiltration_equation(model, cumf, z);
    EXPECT_EQ(r.f, (cumf - column.theta_integral(1.5, 1.5 - z)) - 0.43 * z) << z;
    const double taken_up = 0.43 * z - column.theta_integral(1.5 - z, 1.5);
    EXPECT_NEAR(r.f, cumf - taken_up, 1e-16) << z;
  }
}

TEST(TimeAfterPonding, ResidualAndRateAtItsOwnArgument) {
  const SoilColumn column = loam();
  const double z = 0.6;
  const PondedEquationValue r = ponded_time_equation(model_of(column), shifted, z);
  EXPECT_EQ(r.f, shifted - ponded_travel_time(column, 0.0, z));
  EXPECT_EQ(r.df, -time_per_advance(column, z));
  EXPECT_EQ(r.finf, infiltration_capacity(column, z, head_ahead_of_front(column, z)));
}

TEST(TimeAfterPonding, SoilWithoutCurves) {
  Soil p = fixtures::van_genuchten_loam();
  p.retention = NoRetention{};
  p.conductivity = NoConductivity{};
  const double z = 0.2;
  const PondedEquationValue r = ponded_time_equation(model_of(loam(p)), shifted, z);
  const double per_advance = 0.43 / 2.9e-6;
  EXPECT_NEAR(r.f, shifted - z * per_advance, 1e-10);
  EXPECT_EQ(r.df, -per_advance);
  EXPECT_EQ(r.finf, 2.9e-6);
}

TEST(TimeAfterPonding, FrontAtTheSurface) {
  PondedEquationValue r = ponded_time_equation(model_of(loam()), shifted, 0.0);
  EXPECT_EQ(r.f, shifted);
  EXPECT_EQ(r.df, 0.0);
  EXPECT_TRUE(std::signbit(r.df));
  EXPECT_EQ(r.finf, inf);
  r = ponded_time_equation(model_of(loam(fixtures::van_genuchten_loam(), 0.0)), shifted, 0.0);
  EXPECT_TRUE(std::isnan(r.f));
  EXPECT_TRUE(std::isnan(r.df));
  EXPECT_TRUE(std::isnan(r.finf));
}

// Each df is the derivative of its f: central differences agree with it
// wherever the front is in the unsaturated soil. The ponding equation is
// checked on the Gardner exponential curve, whose Kr the rule integrates
// to full precision; Mualem's Kr, steep near saturation, is not.
TEST(FrontEquations, DerivativesAreThoseOfTheResiduals) {
  Soil gardner = fixtures::van_genuchten_loam();
  gardner.conductivity = GardnerExponential{1.7};
  const SoilColumn smooth = loam(gardner);
  const SoilColumn column = loam();
  const InfiltrationModel model = model_of(column);
  constexpr double h = 1e-5;
  const auto expect_derivative = [](auto f, double df, double z) {
    const double difference = (f(z + h) - f(z - h)) / (2.0 * h);
    EXPECT_NEAR(df, difference, 1e-6 * std::abs(df)) << z;
  };
  for (const double z : {0.3, 0.8, 1.2}) {
    expect_derivative([&](double x) { return ponding_equation(smooth, rain, x).f; },
                      ponding_equation(smooth, rain, z).df, z);
    expect_derivative([&](double x) { return infiltration_equation(model, cumf, x).f; },
                      infiltration_equation(model, cumf, z).df, z);
    expect_derivative([&](double x) { return ponded_time_equation(model, shifted, x).f; },
                      ponded_time_equation(model, shifted, z).df, z);
  }
}

}  // namespace
}  // namespace kolvat
