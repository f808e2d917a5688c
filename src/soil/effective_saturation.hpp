#pragma once
// The effective saturation Se = (theta - thr) / (ths - thr) that the
// conductivity curves built on a retention curve share. It is taken from the
// water content even where the curve could give it directly, and it is 1,
// without any division, at heads up to the air-entry head (and at a NaN
// head). Past that test the head is unsaturated for every retention curve,
// whose own test (the same one, or its complement |hae| >= |h| for
// Brooks-Corey) is not made again. Se is never clamped.

#include <array>
#include <cmath>
#include <cstddef>

#include "soil/curve_concepts.hpp"

namespace kolvat {

template <RetentionCurve Retention>
class EffectiveSaturation {
 public:
  EffectiveSaturation(const Retention& retention, double saturated_water_content)
      : theta_(retention),
        air_entry_(retention.air_entry_head()),
        thr_(retention.residual_water_content()),
        ths_minus_thr_(saturated_water_content - retention.residual_water_content()) {}

  double operator()(double h) const {
    std::array<double, 1> se{};
    std::array<bool, 1> unsaturated{};
    at_nodes(std::array<double, 1>{h}, se, unsaturated);
    return se[0];
  }

  // operator() at every node, the water contents in the retention curve's
  // stages; `unsaturated` tells which nodes passed the test.
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& se,
                std::array<bool, N>& unsaturated) const {
    for (std::size_t j = 0; j < N; ++j) unsaturated[j] = std::abs(h[j]) > air_entry_;
    theta_.unsaturated_at_nodes(h, unsaturated, se);
    for (std::size_t j = 0; j < N; ++j) {
      se[j] = unsaturated[j] ? (se[j] - thr_) / ths_minus_thr_ : 1.0;
    }
  }

 private:
  Retention theta_;
  double air_entry_;  // m, |hae|
  double thr_;        // m3/m3
  double ths_minus_thr_;
};

}  // namespace kolvat
