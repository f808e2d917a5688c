#pragma once
// The bits of a double and back: the elementary functions read their
// arguments through integer operations, so that a subnormal argument is the
// number it is whatever the floating-point mode.

#include <bit>
#include <cstdint>

namespace kolvat::math::detail {

inline std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

inline double double_of(std::uint64_t b) { return std::bit_cast<double>(b); }

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t fraction_mask = 0x000fffffffffffffu;
constexpr std::uint64_t smallest_normal_bits = 0x0010000000000000u;
constexpr std::uint64_t infinity_bits = 0x7ff0000000000000u;

// v, as the compiler cannot know it: an operation on it is made when the
// program runs, and raises its exception flags then (a compiler that
// assumes no one reads the flags would fold 0x1p1023 * 0x1p1023 to inf).
inline double opaque(double v) {
  volatile double hidden = v;
  return hidden;
}

// The biased exponent field, 0 to 2047.
inline int exponent_field(std::uint64_t b) { return static_cast<int>((b >> 52) & 0x7ff); }

}  // namespace kolvat::math::detail
