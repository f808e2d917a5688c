/*
 * Supplies the parameter type and curve for soils that conduct nothing; curve() ignores both
 * arguments and returns the same empty type for every retention curve.
 */
#pragma once
// A soil without a conductivity curve: Kr = 0 at every head.

#include <array>
#include <cstddef>

#include "soil/curve_concepts.hpp"

namespace kolvat {

struct NoConductivityCurve;

struct NoConductivity {
  template <RetentionCurve Retention>
  NoConductivityCurve curve(const Retention&, double ths) const;
};

struct NoConductivityCurve {
  double operator()(double) const { return 0.0; }

  template <std::size_t N>
  void at_nodes(const std::array<double, N>&, std::array<double, N>& kr) const {
    // Every node is overwritten, so kr may arrive uninitialised.
    kr.fill(0.0);
  }
};

template <RetentionCurve Retention>
NoConductivityCurve NoConductivity::curve(const Retention&, double) const {
  return {};
}

static_assert(ConductivityCurve<NoConductivityCurve>);

}  // namespace kolvat
