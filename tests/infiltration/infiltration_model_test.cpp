// The terms a model keeps at zsat: evaluations that take them give the very
// bits of the full computation, f, df and the rate alike, and only zsat
// itself (bit for bit) takes them.
#include "infiltration/infiltration_model.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "infiltration/front_equations.hpp"
#include "infiltration/wetting_front.hpp"

namespace kolvat {
namespace {

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// A Brooks-Corey soil with Mualem conductivity and a saturated zone 0.3 m
// thick above a water table at 1.5 m, so that zsat = 1.2 and the capacity
// there integrates Kr over the saturated heads.
SoilColumn column() {
  const Soil soil{3.1e-6, 0.45, BrooksCorey{0.05, 1.0 / 0.3, 0.4, 0.3}, Mualem{0.6}};
  return SoilColumn(soil, 1.5);
}

constexpr double zsat = 1.2;

// The same column, with zsat elsewhere: every evaluation at 1.2 computed in full.
InfiltrationModel full_model() {
  return InfiltrationModel(column(), 0.9, std::nullopt);
}

void expect_same_bits(const PondedEquationValue& kept, const PondedEquationValue& full) {
  EXPECT_EQ(bits(kept.f), bits(full.f));
  EXPECT_EQ(bits(kept.df), bits(full.df));
  EXPECT_EQ(bits(kept.finf), bits(full.finf));
}

TEST(InfiltrationModel, GfsvcAtZsatFromKeptTermsHasTheBitsOfTheFullComputation) {
  const InfiltrationModel full = full_model();
  const InfiltrationModel without_time(column(), zsat, std::nullopt);
  // The travel time as the milestones compute it for tw.
  const InfiltrationModel with_time(column(), zsat, ponded_travel_time(column(), 0.0, zsat));
  for (const double shifted_time : {5451.6 + 903.1, 9120.25, 40000.0}) {
    expect_same_bits(ponded_time_equation(without_time, shifted_time, zsat),
                     ponded_time_equation(full, shifted_time, zsat));
    expect_same_bits(ponded_time_equation(with_time, shifted_time, zsat),
                     ponded_time_equation(full, shifted_time, zsat));
  }
  EXPECT_EQ(bits(with_time.ponded_time_to(zsat)), bits(full.ponded_time_to(zsat)));
}

TEST(InfiltrationModel, GfzAtZsatFromKeptTermsHasTheBitsOfTheFullComputation) {
  const InfiltrationModel full = full_model();
  const InfiltrationModel kept(column(), zsat, std::nullopt);
  for (const double cumf : {0.01, 0.0375, 0.2}) {
    const FrontEquationValue a = infiltration_equation(kept, cumf, zsat);
    const FrontEquationValue b = infiltration_equation(full, cumf, zsat);
    EXPECT_EQ(bits(a.f), bits(b.f));
    EXPECT_EQ(bits(a.df), bits(b.df));
  }
}

TEST(InfiltrationModel, OnlyZsatItselfTakesTheKeptTerms) {
  // A kept travel time that is plainly wrong shows where it is used.
  const InfiltrationModel model(column(), zsat, -1.0);
  EXPECT_EQ(model.ponded_time_to(zsat), -1.0);
  EXPECT_EQ(model.ponded_time_to(0.7), ponded_travel_time(column(), 0.0, 0.7));
  EXPECT_TRUE(model.is_zsat(zsat));
  EXPECT_FALSE(model.is_zsat(std::nextafter(zsat, 2.0)));
}

TEST(InfiltrationModel, MinusZeroIsNotTheDepthZero) {
  // With the front at the surface the capacity is +inf at 0 and -inf at -0
  // (Sf / z); terms kept at 0 must not serve an evaluation at -0.
  const InfiltrationModel kept(column(), 0.0, std::nullopt);
  EXPECT_FALSE(kept.is_zsat(-0.0));
  const PondedEquationValue at_minus_zero = ponded_time_equation(kept, 100.0, -0.0);
  expect_same_bits(at_minus_zero, ponded_time_equation(full_model(), 100.0, -0.0));
  EXPECT_LT(at_minus_zero.finf, 0.0);
  EXPECT_GT(ponded_time_equation(kept, 100.0, 0.0).finf, 0.0);
}

}  // namespace
}  // namespace kolvat
