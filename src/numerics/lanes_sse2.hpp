#pragma once
// Two lanes of doubles in an SSE2 register, without a fused multiply-add
// (Dekker's products): the lane policy (double_double.hpp) of the SSE2
// path, which every x86-64 processor and the 32-bit Windows build have.
// For arrays_sse2.cpp only.

#include <emmintrin.h>

#include <cstdint>

#include "numerics/double_double.hpp"

namespace kolvat::math::detail {
namespace {

// A vector of two doubles as the compilers' extension has it (the same
// type as __m128d, without its aliasing attribute).
typedef double Sse2Doubles __attribute__((vector_size(16)));

struct Sse2Lanes : SplitProducts<Sse2Doubles> {
  using Real = Sse2Doubles;
  typedef std::uint64_t Bits __attribute__((vector_size(16)));
  typedef std::int64_t Mask __attribute__((vector_size(16)));
  static constexpr int lanes = 2;

  KOLVAT_ALWAYS_INLINE static Real splat(double x) { return _mm_set1_pd(x); }
  KOLVAT_ALWAYS_INLINE static Bits bits(Real x) { return reinterpret_cast<Bits>(x); }
  KOLVAT_ALWAYS_INLINE static Real real(Bits b) { return reinterpret_cast<Real>(b); }
  KOLVAT_ALWAYS_INLINE static Real magnitude(Real x) {
    return real(bits(x) & ~(std::uint64_t{1} << 63));
  }
  // Two loads: SSE2 has no gather.
  KOLVAT_ALWAYS_INLINE static Real lookup(const double* table, Bits index) {
    return _mm_set_pd(table[index[1]], table[index[0]]);
  }
  // (std::int64_t) b >> 52 as a double, |b >> 52| <= 2^11 (lanes_avx2.hpp).
  KOLVAT_ALWAYS_INLINE static Real top_bits(Bits b) {
    return real((b >> 52) ^ 0x4330000000000800u) - splat(0x1p52 + 0x1p11);
  }
  KOLVAT_ALWAYS_INLINE static Mask equal(Real a, Real b) { return a == b; }
  KOLVAT_ALWAYS_INLINE static Mask at_most(Real a, double b) { return a <= splat(b); }
  KOLVAT_ALWAYS_INLINE static Mask at_least(Real a, double b) { return a >= splat(b); }
  KOLVAT_ALWAYS_INLINE static Mask both(Mask a, Mask b) { return a & b; }
  KOLVAT_ALWAYS_INLINE static unsigned lane_bits(Mask m) {
    return static_cast<unsigned>(_mm_movemask_pd(reinterpret_cast<__m128d>(m)));
  }

  KOLVAT_ALWAYS_INLINE static Real load(const double* p) { return _mm_loadu_pd(p); }
  KOLVAT_ALWAYS_INLINE static void store(double* p, Real v) { _mm_storeu_pd(p, v); }
};

}  // namespace
}  // namespace kolvat::math::detail
