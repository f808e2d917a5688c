// The curves evaluated at all the nodes of a rule at once (at_nodes) give
// every node the bits of the one-head formula, whatever the head: the
// saturation tests at their edges, signed zeros, NaN and infinite heads,
// and parameters that make the formulas degenerate.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

#include "soil/soil_curves.hpp"

namespace kolvat {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Twenty heads around an air-entry head of 0.25 m.
const std::array<double, 20> heads = {0.0,
                                      -0.0,
                                      0.25,
                                      -0.25,
                                      std::nextafter(0.25, 1.0),
                                      -std::nextafter(0.25, 1.0),
                                      0.1,
                                      0.5,
                                      -0.75,
                                      1.5,
                                      3.0,
                                      1e-300,
                                      1e300,
                                      -1e300,
                                      nan,
                                      inf,
                                      -inf,
                                      0.3,
                                      7.0,
                                      0.2500001};

// Every pair of curve kinds, with the shape parameters k and n and an
// air-entry head of 0.25 m.
std::vector<Soil> soils(double k, double n) {
  const double thr = 0.078;
  const RetentionParameters retentions[] = {VanGenuchten{thr, 3.6, n, 1.0 - 1.0 / n, 0.25},
                                            BrooksCorey{thr, 3.6, n, 0.25}, NoRetention{}};
  const ConductivityParameters conductivities[] = {Mualem{k}, PowerLaw{k}, GardnerExponential{k},
                                                   GardnerRational{0.5, k}, NoConductivity{}};
  std::vector<Soil> all;
  for (const RetentionParameters& retention : retentions) {
    for (const ConductivityParameters& conductivity : conductivities) {
      all.push_back({2.9e-6, 0.43, retention, conductivity});
    }
  }
  return all;
}

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// With a NaN parameter, a NaN head meets it in one operation, whose result
// is either NaN: IEEE 754 leaves the choice to the implementation, and the
// compilers may swap the operands of a product (clang does in its vector
// loop). Only there is any NaN for a NaN enough.
template <class Curve>
void expect_staged_as_one_head(const Curve& curve, const char* what, bool nan_parameter) {
  std::array<double, 20> staged{};
  curve.at_nodes(heads, staged);
  for (std::size_t j = 0; j < heads.size(); ++j) {
    const double one_head = curve(heads[j]);
    if (nan_parameter && std::isnan(heads[j]) && std::isnan(staged[j]) && std::isnan(one_head)) {
      continue;
    }
    EXPECT_EQ(bits(staged[j]), bits(one_head)) << what << " at h = " << heads[j];
  }
}

TEST(CurveStages, EveryNodeHasTheBitsOfTheOneHeadFormula) {
  for (const double k : {0.5, 3.0, 0.0, -0.5, nan}) {
    for (const double n : {1.56, 2.0, 0.0}) {
      for (const Soil& soil : soils(k, n)) {
        SCOPED_TRACE(testing::Message()
                     << "k " << k << " n " << n << " retention " << soil.retention.index()
                     << " conductivity " << soil.conductivity.index());
        const bool nan_parameter = std::isnan(k);
        std::visit([&](const auto& kr) { expect_staged_as_one_head(kr, "Kr", nan_parameter); },
                   conductivity_curve(soil));
        std::visit(
            [&](const auto& theta) { expect_staged_as_one_head(theta, "theta", nan_parameter); },
            retention_curve(soil));
      }
    }
  }
}

}  // namespace
}  // namespace kolvat
