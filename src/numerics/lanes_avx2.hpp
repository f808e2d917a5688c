#pragma once
// Four lanes of doubles in an AVX2 register, with the fused multiply-add:
// the lane policy (double_double.hpp) of the AVX2 path. For the one
// translation unit compiled for AVX2 and FMA (arrays_avx2.cpp); everything
// here has internal linkage, so that no AVX2 code stands in for a baseline
// function of the same name elsewhere.

#include <immintrin.h>

#include <cstdint>

#include "numerics/double_double.hpp"

namespace kolvat::math::detail {
namespace {

struct Avx2Lanes {
  // The same type as __m256d, without its aliasing attribute.
  typedef double Real __attribute__((vector_size(32)));
  typedef std::uint64_t Bits __attribute__((vector_size(32)));
  typedef std::int64_t Mask __attribute__((vector_size(32)));
  static constexpr int lanes = 4;
  static constexpr bool fused = true;

  KOLVAT_ALWAYS_INLINE static Real splat(double x) { return _mm256_set1_pd(x); }
  KOLVAT_ALWAYS_INLINE static Real splat(Real x) { return x; }
  KOLVAT_ALWAYS_INLINE static Bits bits(Real x) { return reinterpret_cast<Bits>(x); }
  KOLVAT_ALWAYS_INLINE static Real real(Bits b) { return reinterpret_cast<Real>(b); }
  KOLVAT_ALWAYS_INLINE static Real magnitude(Real x) {
    return real(bits(x) & ~(std::uint64_t{1} << 63));
  }
  // Four loads rather than a gather instruction, which takes longer on the
  // processors measured (docs/performance.md).
  KOLVAT_ALWAYS_INLINE static Real lookup(const double* table, Bits index) {
    const __m128d low = _mm_loadh_pd(_mm_load_sd(table + index[0]), table + index[1]);
    const __m128d high = _mm_loadh_pd(_mm_load_sd(table + index[2]), table + index[3]);
    return reinterpret_cast<Real>(_mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1));
  }
  // (std::int64_t) b >> 52 as a double, |b >> 52| <= 2^11: the top 12 bits,
  // offset by 2^11, as the low bits of 2^52 + 2^11 + (b >> 52).
  KOLVAT_ALWAYS_INLINE static Real top_bits(Bits b) {
    return real((b >> 52) ^ 0x4330000000000800u) - splat(0x1p52 + 0x1p11);
  }
  KOLVAT_ALWAYS_INLINE static Mask equal(Real a, Real b) { return a == b; }
  KOLVAT_ALWAYS_INLINE static Mask at_most(Real a, double b) { return a <= splat(b); }
  KOLVAT_ALWAYS_INLINE static Mask at_least(Real a, double b) { return a >= splat(b); }
  KOLVAT_ALWAYS_INLINE static Mask both(Mask a, Mask b) { return a & b; }
  // Bit i set when lane i of the mask is.
  KOLVAT_ALWAYS_INLINE static unsigned lane_bits(Mask m) {
    return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(m)));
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
