// The curves evaluated at all the nodes of a rule at once (at_nodes) give
// every node the bits of the one-head formula, whatever the head: the
// saturation tests at their edges, signed zeros, NaN and infinite heads,
// and parameters that make the formulas degenerate.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <variant>

#include "soil/relative_conductivity.hpp"
#include "soil/retention_curve.hpp"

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

SoilParameters soil(double kpar, double vnmvg) {
  SoilParameters s;
  s.ths = 0.43;
  s.thr = 0.078;
  s.alpha = 3.6;
  s.vnmvg = vnmvg;
  s.vmmvg = 1.0 - 1.0 / vnmvg;
  s.kpar = kpar;
  s.hcg = 0.5;
  s.hae = 0.25;
  return s;
}

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

template <class Curve>
void expect_staged_as_one_head(const Curve& curve, const char* what) {
  if constexpr (requires(std::array<double, 20> & out) { curve.at_nodes(heads, out); }) {
    std::array<double, 20> staged{};
    curve.at_nodes(heads, staged);
    for (std::size_t j = 0; j < heads.size(); ++j) {
      EXPECT_EQ(bits(staged[j]), bits(curve(heads[j]))) << what << " at h = " << heads[j];
    }
  }
}

TEST(CurveStages, EveryNodeHasTheBitsOfTheOneHeadFormula) {
  for (const double kpar : {0.5, 3.0, 0.0, -0.5, nan}) {
    for (const double vnmvg : {1.56, 2.0, 0.0}) {
      for (const std::int32_t iswcc : {retention_van_genuchten, retention_brooks_corey, 0}) {
        for (const std::int32_t ikuns : {1, 2, 3, 4, 0}) {
          SoilParameters p = soil(kpar, vnmvg);
          p.iswcc = iswcc;
          p.ikuns = ikuns;
          SCOPED_TRACE(testing::Message() << "kpar " << kpar << " n " << vnmvg << " iswcc " << iswcc
                                          << " ikuns " << ikuns);
          std::visit([](const auto& kr) { expect_staged_as_one_head(kr, "Kr"); },
                     make_conductivity_curve(p));
          std::visit([](const auto& theta) { expect_staged_as_one_head(theta, "theta"); },
                     make_retention_curve(p));
        }
      }
    }
  }
}

}  // namespace
}  // namespace kolvat
