#pragma once
// Two lanes of doubles in a NEON register, with the fused multiply-add:
// the lane policy (double_double.hpp) of the 64-bit ARM path, for
// the NEON path's unit only (arrays_on_path.hpp).

#include <arm_neon.h>

#include <cstdint>

#include "numerics/double_double.hpp"

namespace kolvat::math::detail {
namespace {

struct NeonLanes {
  using Real = float64x2_t;
  using Bits = uint64x2_t;
  using Mask = uint64x2_t;
  static constexpr int lanes = 2;
  static constexpr bool fused = true;

  KOLVAT_ALWAYS_INLINE static Real splat(double x) { return vdupq_n_f64(x); }
  KOLVAT_ALWAYS_INLINE static Real splat(Real x) { return x; }
  KOLVAT_ALWAYS_INLINE static Bits bits(Real x) { return vreinterpretq_u64_f64(x); }
  KOLVAT_ALWAYS_INLINE static Real real(Bits b) { return vreinterpretq_f64_u64(b); }
  KOLVAT_ALWAYS_INLINE static Real magnitude(Real x) { return vabsq_f64(x); }
  KOLVAT_ALWAYS_INLINE static Real lookup(const double* table, Bits index) {
    return vcombine_f64(vld1_f64(table + vgetq_lane_u64(index, 0)),
                        vld1_f64(table + vgetq_lane_u64(index, 1)));
  }
  // (std::int64_t) b >> 52 as a double, exactly.
  KOLVAT_ALWAYS_INLINE static Real top_bits(Bits b) {
    return vcvtq_f64_s64(vshrq_n_s64(vreinterpretq_s64_u64(b), 52));
  }
  KOLVAT_ALWAYS_INLINE static Mask equal(Real a, Real b) { return vceqq_f64(a, b); }
  KOLVAT_ALWAYS_INLINE static Mask at_most(Real a, double b) { return vcleq_f64(a, splat(b)); }
  KOLVAT_ALWAYS_INLINE static Mask both(Mask a, Mask b) { return vandq_u64(a, b); }
  // a < b as unsigned integers.
  KOLVAT_ALWAYS_INLINE static Mask below(Bits a, std::uint64_t b) {
    return vcltq_u64(a, vdupq_n_u64(b));
  }
  // Whether x is a positive normal double, by its bits (FCMGE would raise
  // invalid for a NaN).
  KOLVAT_ALWAYS_INLINE static Mask positive_normal(Real x) {
    return below(vsubq_u64(bits(x), vdupq_n_u64(0x0010000000000000u)),
                 0x7ff0000000000000u - 0x0010000000000000u);
  }
  // a where m is set, b elsewhere.
  KOLVAT_ALWAYS_INLINE static Real select(Mask m, Real a, double b) {
    return vbslq_f64(m, a, splat(b));
  }
  KOLVAT_ALWAYS_INLINE static unsigned lane_bits(Mask m) {
    return static_cast<unsigned>((vgetq_lane_u64(m, 0) & 1) | ((vgetq_lane_u64(m, 1) & 1) << 1));
  }

  KOLVAT_ALWAYS_INLINE static DoubleDouble<Real> two_product(Real a, Real b) {
    const Real p = vmulq_f64(a, b);
    // Computes a * b - p with one rounding, which recovers the rounding error of p.
    return {p, vfmaq_f64(vnegq_f64(p), a, b)};
  }
  template <class A, class B, class C>
  KOLVAT_ALWAYS_INLINE static Real multiply_add(A a, B b, C c) {
    // The intrinsic takes the addend first, hence c leads.
    return vfmaq_f64(splat(c), splat(a), splat(b));
  }

  KOLVAT_ALWAYS_INLINE static Real load(const double* p) { return vld1q_f64(p); }
  KOLVAT_ALWAYS_INLINE static void store(double* p, Real v) { vst1q_f64(p, v); }
};

}  // namespace
}  // namespace kolvat::math::detail
