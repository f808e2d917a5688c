#pragma once
// operator() of a retention curve with a saturated zone at every node of a
// rule: the saturation test, the unsaturated nodes in the curve's stages,
// then the saturated ones. The curve gives the three parts: is_unsaturated,
// unsaturated_at_nodes and saturated.

#include <array>
#include <cstddef>

namespace kolvat {

template <class Curve, std::size_t N>
void retention_at_nodes(const Curve& curve, const std::array<double, N>& h,
                        std::array<double, N>& theta) {
  std::array<bool, N> unsaturated;
  for (std::size_t j = 0; j < N; ++j) unsaturated[j] = curve.is_unsaturated(h[j]);
  curve.unsaturated_at_nodes(h, unsaturated, theta);
  for (std::size_t j = 0; j < N; ++j) {
    if (!unsaturated[j]) theta[j] = curve.saturated();
  }
}

}  // namespace kolvat
