// The 64-bit ARM path's array functions: two NEON lanes with the fused
// multiply-add, which every such processor has.
#include "numerics/array_paths.hpp"

#if defined(KOLVAT_NEON_ARRAYS)
#include "numerics/array_kernels.hpp"
#include "numerics/lanes_neon.hpp"

namespace kolvat::math::detail {

void pow_arrays_neon(const double* x, const double* y, double* out, std::size_t n) {
  pow_arrays<NeonLanes, 1>(x, y, out, n, pow_after_quick_fused);
}

void pow_arrays_neon(const double* x, double y, double* out, std::size_t n) {
  pow_arrays<NeonLanes, 0>(x, &y, out, n, pow_after_quick_fused);
}

void exp_arrays_neon(const double* x, double* out, std::size_t n) {
  exp_arrays<NeonLanes>(x, out, n, exp_after_quick_fused);
}

}  // namespace kolvat::math::detail
#endif
