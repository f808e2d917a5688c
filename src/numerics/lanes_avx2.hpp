#pragma once
// Four lanes of doubles in an AVX2 register, with the fused multiply-add:
// the lane policy (double_double.hpp) of the AVX2 path. For the one
// translation unit compiled for AVX2 and FMA (arrays_avx2.cpp, written from
// elementary_paths.def); everything here has internal linkage, so that no
// AVX2 code stands in for a baseline function of the same name elsewhere.

#include <immintrin.h>

#include <cstdint>

#include "numerics/double_double.hpp"
#include "numerics/lanes_vector.hpp"

namespace kolvat::math::detail {
namespace {

// The same types as __m256d and __m256i, without their aliasing attribute.
typedef double Avx2Doubles __attribute__((vector_size(32)));
typedef std::uint64_t Avx2Bits __attribute__((vector_size(32)));
typedef std::int64_t Avx2Mask __attribute__((vector_size(32)));

struct Avx2Lanes : VectorLanes<Avx2Doubles, Avx2Bits, Avx2Mask> {
  static constexpr int lanes = 4;
  static constexpr bool fused = true;
  // Two blocks a step of the array loops (array_kernels.hpp): a block's
  // chain of about 110 cycles leaves the units idle, and the 16 registers
  // hold most of two blocks' values (docs/performance.md has the figures).
  static constexpr bool paired_blocks = true;

  // Four loads rather than a gather instruction, which takes longer on the
  // processors measured (docs/performance.md).
  KOLVAT_ALWAYS_INLINE static Real lookup(const double* table, Bits index) {
    const __m128d low = _mm_loadh_pd(_mm_load_sd(table + index[0]), table + index[1]);
    const __m128d high = _mm_loadh_pd(_mm_load_sd(table + index[2]), table + index[3]);
    return reinterpret_cast<Real>(_mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1));
  }
  // Bit i set when lane i of the mask is.
  KOLVAT_ALWAYS_INLINE static unsigned lane_bits(Mask m) {
    return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(m)));
  }

  // Whether x is a positive normal double: its bits, as signed integers,
  // between those of the least normal and of infinity. Integer comparisons,
  // which no compiler turns into a floating-point one that a NaN would make
  // raise invalid.
  KOLVAT_ALWAYS_INLINE static Mask positive_normal(Real x) {
    const __m256i b = reinterpret_cast<__m256i>(x);
    return reinterpret_cast<Mask>(
        _mm256_and_si256(_mm256_cmpgt_epi64(b, _mm256_set1_epi64x(0x000fffffffffffff)),
                         _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x7ff0000000000000), b)));
  }
  KOLVAT_ALWAYS_INLINE static Real select(Mask m, Real a, double b) {
    return _mm256_blendv_pd(_mm256_set1_pd(b), a, reinterpret_cast<__m256d>(m));
  }

  KOLVAT_ALWAYS_INLINE static DoubleDouble<Real> two_product(Real a, Real b) {
    const Real p = a * b;
    return {p, _mm256_fmsub_pd(a, b, p)};
  }
  template <class A, class B, class C>
  KOLVAT_ALWAYS_INLINE static Real multiply_add(A a, B b, C c) {
    return _mm256_fmadd_pd(splat(a), splat(b), splat(c));
  }

  KOLVAT_ALWAYS_INLINE static Real load(const double* p) { return _mm256_loadu_pd(p); }
  KOLVAT_ALWAYS_INLINE static void store(double* p, Real v) { _mm256_storeu_pd(p, v); }
};

}  // namespace
}  // namespace kolvat::math::detail
