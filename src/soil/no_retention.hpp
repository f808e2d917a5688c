#pragma once
// A soil without a retention curve holds no water at any head, saturated or
// not: theta = 0 everywhere, no residual water, no air-entry head.

#include <array>
#include <cstddef>

#include "soil/curve_concepts.hpp"
#include "soil/curve_description.hpp"

namespace kolvat {

struct NoRetentionCurve;

struct NoRetention {
  NoRetentionCurve curve(double ths) const;

  // Any code without a kind of its own; it has no record and no fields.
  static constexpr auto description() {
    return CurveDescription<NoRetention, 0>{
        "none", "NoRetention", "theta = 0", CurveRole::retention, 0, RecordLayout::none, {}};
  }
};

struct NoRetentionCurve {
  double operator()(double) const { return 0.0; }
  double unsaturated(double) const { return 0.0; }

  template <std::size_t N>
  void unsaturated_at_nodes(const std::array<double, N>&, const std::array<bool, N>& marked,
                            std::array<double, N>& theta) const {
    for (std::size_t j = 0; j < N; ++j) {
      if (marked[j]) theta[j] = 0.0;
    }
  }

  template <std::size_t N>
  void at_nodes(const std::array<double, N>&, std::array<double, N>& theta) const {
    theta.fill(0.0);
  }

  double residual_water_content() const { return 0.0; }
  double air_entry_head() const { return 0.0; }
};

inline NoRetentionCurve NoRetention::curve(double) const {
  return {};
}

static_assert(RetentionCurve<NoRetentionCurve>);

}  // namespace kolvat
