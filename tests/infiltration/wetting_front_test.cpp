#include "infiltration/wetting_front.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/gauss_legendre.hpp"
#include "numerics/quadrature.hpp"

#include "support/soil_fixtures.hpp"
namespace kolvat {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// A van Genuchten-Mualem loam 1.5 m above its water table.
ModelState loam() {
  return fixtures::van_genuchten_loam();
}

TEST(WettingFront, FuncStoresTheCapacityInItsOrderOfOperations) {
  for (const double z : {0.2, 1.0, -0.4, 2.0}) {
    ModelState s = loam();
    const double u = std::abs(s.wtga1.WTD) - std::abs(z);
    double sf;
    qgaus(s, 1, 0.0, u, 20, sf);
    const double fc = s.gapar.ksat + (sf / z) * s.gapar.ksat;
    const double result = func(s, z);
    EXPECT_EQ(s.gapar.finf, fc) << z;
    EXPECT_EQ(result, (s.gapar.ths - swcc(s, u, 1)) / fc) << z;
  }
}

TEST(WettingFront, SoilWithoutCurveRecords) {
  ModelState s = loam();
  s.wtga2.iswcc = 0;
  s.wtga2.ikuns = 0;
  EXPECT_EQ(func(s, 0.7), s.gapar.ths / s.gapar.ksat);
  EXPECT_EQ(s.gapar.finf, s.gapar.ksat);
}

TEST(WettingFront, GardnerExponentialCapacity) {
  ModelState s = loam();
  s.wtga2.iswcc = 0;  // theta = 0: the numerator is ths
  s.wtga2.ikuns = 3;
  s.wtga1.kpar = 2.5;
  const double z = 0.6;
  const double u = 1.5 - 0.6;
  const double fc = s.gapar.ksat * (1.0 + (1.0 - std::exp(-2.5 * u)) / 2.5 / z);
  EXPECT_NEAR(func(s, z), s.gapar.ths / fc, 1e-14 * s.gapar.ths / fc);
  EXPECT_NEAR(s.gapar.finf, fc, 1e-14 * fc);
}

TEST(WettingFront, FrontInTheSaturatedZone) {
  ModelState s = loam();
  s.wtga1.hae = 0.5;
  const double z = 1.2;  // head 0.3 <= hae
  const double result = func(s, z);
  EXPECT_EQ(result, (0.43 - (0.078 + (0.43 - 0.078))) / s.gapar.finf);
  s.wtga2.iswcc = 2;
  EXPECT_EQ(func(s, z), 0.0);
}

TEST(WettingFront, FrontAtTheSurface) {
  ModelState s = loam();
  EXPECT_EQ(func(s, 0.0), 0.0);
  EXPECT_EQ(s.gapar.finf, inf);
  s.wtga1.WTD = 0.0;  // and the water table there too: Sf / z = 0 / 0
  EXPECT_TRUE(std::isnan(func(s, 0.0)));
  EXPECT_TRUE(std::isnan(s.gapar.finf));
}

TEST(WettingFront, ZeroConductivity) {
  ModelState s = loam();
  s.gapar.ksat = 0.0;
  EXPECT_EQ(func(s, 0.5), inf);
  EXPECT_EQ(s.gapar.finf, 0.0);
  s.wtga1.hae = 2.0;  // saturated: ths - theta = 0 over fc = 0
  s.wtga2.iswcc = 2;
  EXPECT_TRUE(std::isnan(func(s, 0.5)));
}

}  // namespace
}  // namespace kolvat
