#pragma once
// Mualem (1976) conductivity with van Genuchten's m:
// Kr = sqrt(Se) (1 - (1 - Se^(1/m))^m)^2, on the effective saturation of
// the soil's retention curve. Saturated, this is 1 for m > 0, 0 for m = 0
// and +inf for m < 0.

#include <array>
#include <cmath>
#include <cstddef>

#include "soil/curve_concepts.hpp"
#include "soil/curve_description.hpp"
#include "soil/effective_saturation.hpp"
#include "soil/node_functions.hpp"

namespace kolvat {

template <RetentionCurve Retention>
class MualemCurve;

struct Mualem {
  double m = 0.0;  // -, in the role of van Genuchten's m

  // The curve on the soil's retention curve and saturated water content.
  template <RetentionCurve Retention>
  MualemCurve<Retention> curve(const Retention& retention, double ths) const {
    return MualemCurve<Retention>(*this, retention, ths);
  }

  static constexpr auto description() {
    return CurveDescription<Mualem, 1>{
        "mualem",
        "Mualem",
        "Mualem (1976) conductivity: Kr = sqrt(Se) (1 - (1 - Se^(1/m))^m)^2",
        CurveRole::conductivity,
        1,
        RecordLayout::fields_in_order,
        {CurveField<Mualem>{"m", "kpar", "kpar", "", &Mualem::m}}};
  }
};

template <RetentionCurve Retention>
class MualemCurve {
 public:
  MualemCurve(const Mualem& p, const Retention& retention, double saturated_water_content)
      : se_(retention, saturated_water_content), inverse_m_(1.0 / p.m), m_(p.m) {}

  // The stages on one head.
  double operator()(double h) const {
    std::array<double, 1> kr{};
    at_nodes(std::array<double, 1>{h}, kr);
    return kr[0];
  }

  // Kr at every node, one stage at a time, each pow one call of its array
  // form over every node. Where the saturation test made Se = 1,
  // Se^(1 / m) is 1 for every m (NaN too), as the formula gives it.
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& kr) const {
    std::array<double, N> se;
    std::array<bool, N> unsaturated;
    se_.at_nodes(h, se, unsaturated);
    std::array<double, N> p;
    pow_at(se, inverse_m_, p);
    std::array<double, N> q;
    for (std::size_t j = 0; j < N; ++j) q[j] = 1.0 - p[j];
    pow_at(q, m_, q);
    for (std::size_t j = 0; j < N; ++j) kr[j] = std::sqrt(se[j]) * ((1.0 - q[j]) * (1.0 - q[j]));
  }

 private:
  EffectiveSaturation<Retention> se_;
  double inverse_m_;
  double m_;
};

}  // namespace kolvat
