#pragma once
// The power law of the Brooks-Corey type: Kr = Se^exponent, on the effective
// saturation of the soil's retention curve; 1^exponent is 1 when saturated.

#include <array>
#include <cstddef>

#include "soil/curve_concepts.hpp"
#include "soil/curve_description.hpp"
#include "soil/effective_saturation.hpp"
#include "soil/node_functions.hpp"

namespace kolvat {

template <RetentionCurve Retention>
class PowerLawCurve;

struct PowerLaw {
  double exponent = 0.0;  // -

  // The curve on the soil's retention curve and saturated water content.
  template <RetentionCurve Retention>
  PowerLawCurve<Retention> curve(const Retention& retention, double ths) const {
    return PowerLawCurve<Retention>(*this, retention, ths);
  }

  // The exponent of the Brooks-Corey type, 3 + 2 / lambda, for a
  // retention curve of pore-size index lambda.
  static constexpr double brooks_corey_exponent(double pore_size_index) {
    return 3.0 + 2.0 / pore_size_index;
  }

  // Its record also holds the Brooks-Corey alpha and, optionally, the
  // soil's air-entry head (the reader and the writer know them).
  static constexpr auto description() {
    return CurveDescription<PowerLaw, 1>{
        "power_law",
        "PowerLaw",
        "the Brooks-Corey power law: Kr = Se^exponent",
        CurveRole::conductivity,
        2,
        RecordLayout::own,
        {CurveField<PowerLaw>{"exponent", "kpar", "kpar", "", &PowerLaw::exponent}}};
  }
};

template <RetentionCurve Retention>
class PowerLawCurve {
 public:
  PowerLawCurve(const PowerLaw& p, const Retention& retention, double saturated_water_content)
      : se_(retention, saturated_water_content), exponent_(p.exponent) {}

  // The stages on one head.
  double operator()(double h) const {
    std::array<double, 1> kr{};
    at_nodes(std::array<double, 1>{h}, kr);
    return kr[0];
  }

  // Kr at every node, Se first, then one call of the array form of pow;
  // where Se = 1 (saturated), 1^exponent is 1 for every exponent.
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& kr) const {
    std::array<double, N> se;
    std::array<bool, N> unsaturated;
    se_.at_nodes(h, se, unsaturated);
    pow_at(se, exponent_, kr);
  }

 private:
  EffectiveSaturation<Retention> se_;
  double exponent_;
};

}  // namespace kolvat
