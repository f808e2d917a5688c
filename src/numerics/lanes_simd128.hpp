#pragma once
// Two lanes of doubles in a WebAssembly simd128 register, without a fused
// multiply-add (Dekker's products: WebAssembly's relaxed multiply-add may
// round twice): the lane policy (double_double.hpp) of the simd128 path,
// for its unit only (arrays_on_path.hpp). The compiler's vector types act
// lane by lane as on x86 (lanes_vector.hpp).

#include <wasm_simd128.h>

#include <cstdint>

#include "numerics/double_double.hpp"
#include "numerics/lanes_vector.hpp"

namespace kolvat::math::detail {
namespace {

typedef double Simd128Doubles __attribute__((vector_size(16)));
typedef std::uint64_t Simd128Bits __attribute__((vector_size(16)));
typedef std::int64_t Simd128Mask __attribute__((vector_size(16)));

struct Simd128Lanes : VectorLanes<Simd128Doubles, Simd128Bits, Simd128Mask>,
                      SplitProducts<Simd128Doubles> {
  static constexpr int lanes = 2;
  static constexpr bool fused = false;

  // Two loads: simd128 has no gather.
  KOLVAT_ALWAYS_INLINE static Real lookup(const double* table, Bits index) {
    return Real{table[index[0]], table[index[1]]};
  }
  // Bit i set when lane i of the mask is.
  KOLVAT_ALWAYS_INLINE static unsigned lane_bits(Mask m) {
    return static_cast<unsigned>(wasm_i64x2_bitmask(reinterpret_cast<v128_t>(m)));
  }
  // WebAssembly has no exception flags, so a comparison of a NaN raises
  // nothing: the floating-point comparisons serve, cheaper than 64-bit
  // unsigned integer ones.
  KOLVAT_ALWAYS_INLINE static Mask positive_normal(Real x) {
    return (x >= splat(0x1p-1022)) & (x <= splat(0x1.fffffffffffffp1023));
  }
  KOLVAT_ALWAYS_INLINE static Real select(Mask m, Real a, double b) {
    return reinterpret_cast<Real>(wasm_v128_bitselect(reinterpret_cast<v128_t>(a),
                                                      reinterpret_cast<v128_t>(splat(b)),
                                                      reinterpret_cast<v128_t>(m)));
  }

  KOLVAT_ALWAYS_INLINE static Real load(const double* p) {
    return reinterpret_cast<Real>(wasm_v128_load(p));
  }
  KOLVAT_ALWAYS_INLINE static void store(double* p, Real v) {
    wasm_v128_store(p, reinterpret_cast<v128_t>(v));
  }
};

}  // namespace
}  // namespace kolvat::math::detail
