#pragma once
// Gardner (1958) rational conductivity: Kr = 1 / (1 + (h / hs)^exponent)
// at |h| > |hae|, with the signed quotient h / hs as the base; 1 at heads up
// to the soil's air-entry head (and at a NaN head).

#include <array>
#include <cmath>
#include <cstddef>

#include "soil/curve_concepts.hpp"
#include "soil/curve_description.hpp"
#include "soil/node_functions.hpp"

namespace kolvat {

class GardnerRationalCurve;

struct GardnerRational {
  double head_scale = 0.0;  // m, hs
  double exponent = 0.0;    // -

  // The curve with the retention curve's air-entry head.
  template <RetentionCurve Retention>
  GardnerRationalCurve curve(const Retention& retention, double ths) const;

  // The file knows its code but never reads its record: a soil read from a
  // file has it only with the zeros the file does not set.
  static constexpr auto description() {
    using Field = CurveField<GardnerRational>;
    return CurveDescription<GardnerRational, 2>{
        "gardner_rational",
        "GardnerRational",
        "Gardner (1958) rational conductivity: Kr = 1 / (1 + (h / head_scale)^exponent) above "
        "the air-entry head",
        CurveRole::conductivity,
        4,
        RecordLayout::none,
        {Field{"head_scale", "hcg", "hcg", "m", &GardnerRational::head_scale},
         Field{"exponent", "kpar", "kpar", "", &GardnerRational::exponent}}};
  }
};

class GardnerRationalCurve {
 public:
  // `air_entry_head` (m) is the soil's, from its retention curve.
  GardnerRationalCurve(const GardnerRational& p, double air_entry_head)
      : air_entry_(std::abs(air_entry_head)), head_scale_(p.head_scale), exponent_(p.exponent) {}

  // The stages on one head.
  double operator()(double h) const {
    std::array<double, 1> kr{};
    at_nodes(std::array<double, 1>{h}, kr);
    return kr[0];
  }

  // Kr at every node: the powers by one call of the array form of pow over
  // every node (the saturated nodes' left unused), then Kr.
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& kr) const {
    std::array<double, N> powers;
    for (std::size_t j = 0; j < N; ++j) powers[j] = h[j] / head_scale_;
    pow_at(powers, exponent_, powers);
    for (std::size_t j = 0; j < N; ++j) kr[j] = is_unsaturated(h[j]) ? 1.0 / (1.0 + powers[j]) : 1.0;
  }

 private:
  bool is_unsaturated(double h) const { return std::abs(h) > air_entry_; }

  double air_entry_;   // m, |hae|
  double head_scale_;  // m
  double exponent_;
};

template <RetentionCurve Retention>
GardnerRationalCurve GardnerRational::curve(const Retention& retention, double) const {
  return GardnerRationalCurve(*this, retention.air_entry_head());
}

static_assert(ConductivityCurve<GardnerRationalCurve>);

}  // namespace kolvat
