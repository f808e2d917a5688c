// The wetting front: the capacity fc = ksat (1 + Sf / z) and the time
// per unit advance under ponding, in their order of operations and at the
// edges (front at the surface, in the saturated zone, no conductivity).
#include "infiltration/wetting_front.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/soil_fixtures.hpp"

namespace kolvat {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

SoilColumn loam(Soil p = fixtures::van_genuchten_loam(), double wtd = fixtures::loam_wtd) {
  return SoilColumn(p, wtd);
}

TEST(WettingFront, CapacityAndFuncInTheirOrderOfOperations) {
  const SoilColumn column = loam();
  for (const double z : {0.2, 1.0, -0.4, 2.0}) {
    const double u = std::abs(1.5) - std::abs(z);
    EXPECT_EQ(head_ahead_of_front(column, z), u);
    const double sf = column.kr_integral(0.0, u);
    const double fc = 2.9e-6 + (sf / z) * 2.9e-6;
    EXPECT_EQ(infiltration_capacity(column, z, u), fc) << z;
    EXPECT_EQ(time_per_advance(column, z), (0.43 - column.theta(u)) / fc) << z;
  }
}

TEST(WettingFront, SoilWithoutCurves) {
  Soil p = fixtures::van_genuchten_loam();
  p.retention = NoRetention{};
  p.conductivity = NoConductivity{};
  const SoilColumn column = loam(p);
  EXPECT_EQ(time_per_advance(column, 0.7), 0.43 / 2.9e-6);
  EXPECT_EQ(infiltration_capacity(column, 0.7, 0.8), 2.9e-6);
  // The travel time is then linear in the depth.
  const double z = 0.8;
  const double expected = z * 0.43 / 2.9e-6;
  EXPECT_NEAR(ponded_travel_time(column, 0.0, z), expected, 4e-16 * 20 * expected);
}

TEST(WettingFront, GardnerExponentialCapacity) {
  Soil p = fixtures::van_genuchten_loam();
  p.retention = NoRetention{};  // theta = 0: the numerator is ths
  p.conductivity = GardnerExponential{2.5};
  const SoilColumn column = loam(p);
  const double z = 0.6;
  const double u = 1.5 - 0.6;
  const double fc = 2.9e-6 * (1.0 + (1.0 - std::exp(-2.5 * u)) / 2.5 / z);
  EXPECT_NEAR(time_per_advance(column, z), 0.43 / fc, 1e-14 * 0.43 / fc);
  EXPECT_NEAR(infiltration_capacity(column, z, u), fc, 1e-14 * fc);
}

TEST(WettingFront, FrontInTheSaturatedZone) {
  Soil p = fixtures::van_genuchten_loam();
  p.retention = VanGenuchten{0.078, 3.6, 1.56, 1.0 - 1.0 / 1.56, 0.5};
  const double z = 1.2;  // head 0.3 <= hae
  const SoilColumn van_genuchten = loam(p);
  const double fc = infiltration_capacity(van_genuchten, z, 0.3);
  // van Genuchten goes through its formula, which does not give ths back.
  EXPECT_EQ(time_per_advance(van_genuchten, z), (0.43 - (0.078 + (0.43 - 0.078))) / fc);
  p.retention = BrooksCorey{0.078, 3.6, 1.56, 0.5};
  EXPECT_EQ(time_per_advance(loam(p), z), 0.0);
}

TEST(WettingFront, FrontAtTheSurface) {
  EXPECT_EQ(time_per_advance(loam(), 0.0), 0.0);
  EXPECT_EQ(infiltration_capacity(loam(), 0.0, 1.5), inf);
  // And the water table there too: Sf / z = 0 / 0.
  const SoilColumn at_surface = loam(fixtures::van_genuchten_loam(), 0.0);
  EXPECT_TRUE(std::isnan(time_per_advance(at_surface, 0.0)));
  EXPECT_TRUE(std::isnan(infiltration_capacity(at_surface, 0.0, 0.0)));
}

TEST(WettingFront, ZeroConductivity) {
  Soil p = fixtures::van_genuchten_loam();
  p.saturated_conductivity = 0.0;
  EXPECT_EQ(time_per_advance(loam(p), 0.5), inf);
  EXPECT_EQ(infiltration_capacity(loam(p), 0.5, 1.0), 0.0);
  p.retention = BrooksCorey{0.078, 3.6, 1.56, 2.0};  // saturated: ths - theta = 0 over fc = 0
  EXPECT_TRUE(std::isnan(time_per_advance(loam(p), 0.5)));
}

TEST(WettingFront, PondedTravelTimeIsTheRuleOverFunc) {
  const SoilColumn column = loam();
  const double z = 0.9;
  EXPECT_EQ(ponded_travel_time(column, 0.0, z),
            integrate([&column](double depth) { return time_per_advance(column, depth); }, 0.0, z));
  EXPECT_GT(ponded_travel_time(column, 0.0, z), 0.0);
}

}  // namespace
}  // namespace kolvat
