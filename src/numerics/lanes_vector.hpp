#pragma once
// What the lane policies of the x86 vector paths share (lanes_avx2.hpp,
// lanes_sse2.hpp): the compilers' vector types, whose operators act lane by
// lane, and their comparisons, whose lanes are all ones or all zeros. Of
// internal linkage, like the policies built on it.

#include <cstdint>

#include "numerics/double_double.hpp"

namespace kolvat::math::detail {
namespace {

template <class RealLanes, class BitsLanes, class MaskLanes>
struct VectorLanes {
  using Real = RealLanes;
  using Bits = BitsLanes;
  using Mask = MaskLanes;

  KOLVAT_ALWAYS_INLINE static Real splat(double x) { return Real{} + x; }
  KOLVAT_ALWAYS_INLINE static Real splat(Real x) { return x; }
  KOLVAT_ALWAYS_INLINE static Bits bits(Real x) { return reinterpret_cast<Bits>(x); }
  KOLVAT_ALWAYS_INLINE static Real real(Bits b) { return reinterpret_cast<Real>(b); }
  KOLVAT_ALWAYS_INLINE static Real magnitude(Real x) {
    return real(bits(x) & ~(std::uint64_t{1} << 63));
  }
  // (std::int64_t) b >> 52 as a double, |b >> 52| <= 2^11: the top 12 bits,
  // offset by 2^11, as the low bits of 2^52 + 2^11 + (b >> 52) (no 64-bit
  // arithmetic shift or conversion before AVX-512).
  KOLVAT_ALWAYS_INLINE static Real top_bits(Bits b) {
    return real((b >> 52) ^ 0x4330000000000800u) - splat(0x1p52 + 0x1p11);
  }
  KOLVAT_ALWAYS_INLINE static Mask equal(Real a, Real b) { return a == b; }
  KOLVAT_ALWAYS_INLINE static Mask at_most(Real a, double b) { return a <= splat(b); }
  KOLVAT_ALWAYS_INLINE static Mask both(Mask a, Mask b) { return a & b; }
  // a < b as unsigned integers.
  KOLVAT_ALWAYS_INLINE static Mask below(Bits a, std::uint64_t b) {
    return reinterpret_cast<Mask>(a < (Bits{} + b));
  }
  // Whether x is a positive normal double, by its bits (no comparison of a
  // NaN, which raises invalid).
  KOLVAT_ALWAYS_INLINE static Mask positive_normal(Real x) {
    return below(bits(x) - 0x0010000000000000u, 0x7ff0000000000000u - 0x0010000000000000u);
  }
  // a where m is set, b elsewhere.
  KOLVAT_ALWAYS_INLINE static Real select(Mask m, Real a, double b) {
    const Bits keep = reinterpret_cast<Bits>(m);
    return real((bits(a) & keep) | (bits(splat(b)) & ~keep));
  }
};

}  // namespace
}  // namespace kolvat::math::detail
