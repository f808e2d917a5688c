#pragma once
// Gardner (1958) exponential conductivity: Kr = exp(-alpha h) at every head,
// the sign of the head kept; it has no saturated zone.

#include <array>
#include <cstddef>

#include "soil/curve_concepts.hpp"
#include "soil/curve_description.hpp"
#include "soil/node_functions.hpp"

namespace kolvat {

class GardnerExponentialCurve;

struct GardnerExponential {
  double alpha = 0.0;  // 1/m

  // The curve of any soil: it needs nothing of the retention curve.
  template <RetentionCurve Retention>
  GardnerExponentialCurve curve(const Retention&, double ths) const;

  static constexpr auto description() {
    return CurveDescription<GardnerExponential, 1>{
        "gardner_exponential",
        "GardnerExponential",
        "Gardner (1958) exponential conductivity: Kr = exp(-alpha h); no saturated zone",
        CurveRole::conductivity,
        3,
        RecordLayout::fields_in_order,
        {CurveField<GardnerExponential>{"alpha", "kpar", "kpar", "1/m",
                                        &GardnerExponential::alpha}}};
  }
};

class GardnerExponentialCurve {
 public:
  explicit GardnerExponentialCurve(const GardnerExponential& p) : minus_alpha_(-p.alpha) {}

  // The stages on one head.
  double operator()(double h) const {
    std::array<double, 1> kr{};
    at_nodes(std::array<double, 1>{h}, kr);
    return kr[0];
  }

  // Kr at every node: one call of the array form of exp.
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& kr) const {
    for (std::size_t j = 0; j < N; ++j) kr[j] = minus_alpha_ * h[j];
    exp_at(kr, kr);
  }

 private:
  double minus_alpha_;  // 1/m
};

template <RetentionCurve Retention>
GardnerExponentialCurve GardnerExponential::curve(const Retention&, double) const {
  return GardnerExponentialCurve(*this);
}

static_assert(ConductivityCurve<GardnerExponentialCurve>);

}  // namespace kolvat
