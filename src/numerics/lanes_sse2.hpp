#pragma once
// Two lanes of doubles in an SSE2 register, without a fused multiply-add
// (Dekker's products): the lane policy (double_double.hpp) of the SSE2
// path, which every x86-64 processor and the 32-bit Windows build have.
// For the SSE2 path's unit only (arrays_on_path.hpp).

#include <emmintrin.h>

#include <cstdint>

#include "numerics/double_double.hpp"
#include "numerics/lanes_vector.hpp"

namespace kolvat::math::detail {
namespace {

// The same types as __m128d and __m128i, without their aliasing attribute.
typedef double Sse2Doubles __attribute__((vector_size(16)));
typedef std::uint64_t Sse2Bits __attribute__((vector_size(16)));
typedef std::int64_t Sse2Mask __attribute__((vector_size(16)));

struct Sse2Lanes : VectorLanes<Sse2Doubles, Sse2Bits, Sse2Mask>, SplitProducts<Sse2Doubles> {
  static constexpr int lanes = 2;
  static constexpr bool fused = false;

  // Two loads: SSE2 has no gather.
  KOLVAT_ALWAYS_INLINE static Real lookup(const double* table, Bits index) {
    return _mm_set_pd(table[index[1]], table[index[0]]);
  }
  KOLVAT_ALWAYS_INLINE static unsigned lane_bits(Mask m) {
    return static_cast<unsigned>(_mm_movemask_pd(reinterpret_cast<__m128d>(m)));
  }

  // Whether x is a positive normal double, from the high 32 bits of each
  // lane, 0x00100000 to 0x7fefffff as signed integers (SSE2 has no 64-bit
  // comparison, and its ordered ones raise invalid for a NaN).
  KOLVAT_ALWAYS_INLINE static Mask positive_normal(Real x) {
    const __m128i v = _mm_castpd_si128(x);
    const __m128i in_range = _mm_and_si128(_mm_cmpgt_epi32(v, _mm_set1_epi32(0x000fffff)),
                                           _mm_cmplt_epi32(v, _mm_set1_epi32(0x7ff00000)));
    return reinterpret_cast<Mask>(_mm_shuffle_epi32(in_range, _MM_SHUFFLE(3, 3, 1, 1)));
  }

  KOLVAT_ALWAYS_INLINE static Real load(const double* p) { return _mm_loadu_pd(p); }
  KOLVAT_ALWAYS_INLINE static void store(double* p, Real v) { _mm_storeu_pd(p, v); }
};

}  // namespace
}  // namespace kolvat::math::detail
