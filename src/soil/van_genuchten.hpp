#pragma once
// van Genuchten (1980) retention: Se = (1 + |alpha h|^n)^(-m) and
// theta = thr + Se (ths - thr) at |h| > |hae|; Se = 1, through the same
// formula, at heads up to the air-entry head and at a NaN head.

#include <array>
#include <cmath>
#include <cstddef>

#include "soil/curve_concepts.hpp"
#include "soil/curve_description.hpp"
#include "soil/node_functions.hpp"
#include "soil/retention_at_nodes.hpp"

namespace kolvat {

class VanGenuchtenCurve;

struct VanGenuchten {
  double residual_water_content = 0.0;  // m3/m3 (thr)
  double alpha = 0.0;                   // 1/m, multiplies the head
  double n = 0.0;                       // -
  double m = 0.0;                       // -
  double air_entry_head = 0.0;          // m; heads up to its magnitude are saturated

  // The curve of a soil whose saturated water content is ths (m3/m3).
  VanGenuchtenCurve curve(double ths) const;

  static constexpr auto description() {
    using Field = CurveField<VanGenuchten>;
    return CurveDescription<VanGenuchten, 5>{
        "van_genuchten",
        "VanGenuchten",
        "van Genuchten (1980) retention: Se = (1 + |alpha h|^n)^(-m)",
        CurveRole::retention,
        1,
        RecordLayout::fields_in_order,
        {Field{"residual_water_content", "thr", "thr", "m3/m3",
               &VanGenuchten::residual_water_content, FieldRule::below_saturated_water_content},
         Field{"alpha", "alpha", "alpha", "1/m", &VanGenuchten::alpha, FieldRule::positive,
               "alpha must be greater than 0"},
         Field{"n", "n", "vnmvg", "", &VanGenuchten::n, FieldRule::greater_than_one,
               "the van Genuchten n must be greater than 1"},
         Field{"m", "m", "vmmvg", "", &VanGenuchten::m, FieldRule::in_zero_to_one,
               "the van Genuchten m must be greater than 0 and at most 1", FilePlace::record,
               [](const VanGenuchten& p) { return 1.0 - 1.0 / p.n; }, "1 - 1/n"},
         // Only the power-law conductivity record sets it.
         Field{"air_entry_head",
               "hae",
               "hae",
               "m",
               &VanGenuchten::air_entry_head,
               FieldRule::finite,
               {},
               FilePlace::elsewhere,
               [](const VanGenuchten&) { return 0.0; },
               "0"}}};
  }
};

// The curve of a soil whose saturated water content is `saturated_water_content`
// (m3/m3). It keeps a parameter itself or the operation its formula makes
// on the parameters (a magnitude, a negation, ths - thr), so every value is
// the one the formula gives.
class VanGenuchtenCurve {
 public:
  VanGenuchtenCurve(const VanGenuchten& p, double saturated_water_content)
      : air_entry_(std::abs(p.air_entry_head)),
        alpha_(p.alpha),
        n_(p.n),
        minus_m_(-p.m),
        thr_(p.residual_water_content),
        ths_minus_thr_(saturated_water_content - p.residual_water_content) {}

  double operator()(double h) const {
    if (is_unsaturated(h)) return unsaturated(h);
    return saturated();
  }

  // A NaN head fails the test and counts as saturated.
  bool is_unsaturated(double h) const { return std::abs(h) > air_entry_; }

  double saturated() const {
    const double se = 1.0;  // saturated, yet through the formula: not always ths
    return thr_ + se * ths_minus_thr_;
  }

  // The water content at a head known to be unsaturated, |h| > |hae|:
  // the stages on one head.
  double unsaturated(double h) const {
    std::array<double, 1> theta{};
    unsaturated_at_nodes(std::array<double, 1>{h}, std::array<bool, 1>{true}, theta);
    return theta[0];
  }

  // unsaturated(h[j]) at the marked nodes, in its two stages, |alpha h|^n
  // and then Se, each one call of the array form of pow over every node
  // (the unmarked nodes' values are left unused); the others are left as
  // they are.
  template <std::size_t N>
  void unsaturated_at_nodes(const std::array<double, N>& h, const std::array<bool, N>& marked,
                            std::array<double, N>& theta) const {
    std::array<double, N> base;
    for (std::size_t j = 0; j < N; ++j) base[j] = std::abs(alpha_ * h[j]);
    std::array<double, N> powers;
    pow_at(base, n_, powers);
    for (std::size_t j = 0; j < N; ++j) base[j] = 1.0 + powers[j];
    std::array<double, N> se;
    pow_at(base, minus_m_, se);
    for (std::size_t j = 0; j < N; ++j) {
      if (marked[j]) theta[j] = thr_ + se[j] * ths_minus_thr_;
    }
  }

  // operator() at every node (retention_at_nodes.hpp).
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& theta) const {
    retention_at_nodes(*this, h, theta);
  }

  double residual_water_content() const { return thr_; }
  double air_entry_head() const { return air_entry_; }

 private:
  double air_entry_;  // m, |hae|
  double alpha_;      // 1/m
  double n_;
  double minus_m_;
  double thr_;  // m3/m3
  double ths_minus_thr_;
};

inline VanGenuchtenCurve VanGenuchten::curve(double ths) const {
  return VanGenuchtenCurve(*this, ths);
}

static_assert(RetentionCurve<VanGenuchtenCurve>);

}  // namespace kolvat
