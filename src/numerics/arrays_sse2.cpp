// The SSE2 path's array functions: two lanes with Dekker's products, for
// every x86 processor (the baseline of x86-64 and of the 32-bit Windows
// build).
#include "numerics/array_paths.hpp"

#if defined(KOLVAT_X86_ARRAYS)
#include "numerics/array_kernels.hpp"
#include "numerics/lanes_sse2.hpp"

namespace kolvat::math::detail {

void pow_arrays_sse2(const double* x, const double* y, double* out, std::size_t n) {
  pow_arrays<Sse2Lanes, 1>(x, y, out, n, pow_after_quick_portable);
}

void pow_arrays_sse2(const double* x, double y, double* out, std::size_t n) {
  pow_arrays<Sse2Lanes, 0>(x, &y, out, n, pow_after_quick_portable);
}

void exp_arrays_sse2(const double* x, double* out, std::size_t n) {
  exp_arrays<Sse2Lanes>(x, out, n, exp_after_quick_portable);
}

}  // namespace kolvat::math::detail
#endif
