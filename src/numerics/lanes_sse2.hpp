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

  KOLVAT_ALWAYS_INLINE static Real load(const double* p) { return _mm_loadu_pd(p); }
  KOLVAT_ALWAYS_INLINE static void store(double* p, Real v) { _mm_storeu_pd(p, v); }
};

}  // namespace
}  // namespace kolvat::math::detail
