// The AVX2 path's array functions: four lanes with the fused multiply-add.
// This file alone is compiled for AVX2 and FMA (src/numerics/CMakeLists.txt);
// it runs only where the processor has them (elementary_path.cpp), and it
// defines nothing but these functions and code of internal linkage
// (lanes_avx2.hpp), so that no AVX2 code can stand in for a baseline
// function elsewhere.
#include "numerics/array_paths.hpp"

#if defined(KOLVAT_X86_ARRAYS)
#include "numerics/array_kernels.hpp"
#include "numerics/lanes_avx2.hpp"

namespace kolvat::math::detail {

void pow_arrays_avx2(const double* x, const double* y, double* out, std::size_t n) {
  pow_arrays<Avx2Lanes, 1>(x, y, out, n, pow_after_quick_fused);
}

void pow_arrays_avx2(const double* x, double y, double* out, std::size_t n) {
  pow_arrays<Avx2Lanes, 0>(x, &y, out, n, pow_after_quick_fused);
}

void exp_arrays_avx2(const double* x, double* out, std::size_t n) {
  exp_arrays<Avx2Lanes>(x, out, n, exp_after_quick_fused);
}

}  // namespace kolvat::math::detail
#endif
