#pragma once
// pow and exp on each path, compiled once per path: scalar_paths.cpp holds
// the portable ones and the fused ones, those compiled for the FMA
// extension where it is chosen at run time. The whole functions are there
// (the range tests, the screening phase, the call of what follows), so that
// a call of math::pow is one jump to the path's function.

#include <cstdint>

#include "numerics/bit_cast_double.hpp"
#include "numerics/elementary_path.hpp"
#include "numerics/double_double_exp.hpp"

namespace kolvat::math::detail {

double pow_portable(double x, double y);
double pow_fused(double x, double y);
double exp_portable(double x);
double exp_fused(double x);

// Whether x is positive and normal: one unsigned comparison.
inline bool is_positive_normal(std::uint64_t x_bits) {
  return x_bits - smallest_normal_bits < infinity_bits - smallest_normal_bits;
}

// Whether pow's double-double phase takes (x, y): x positive and normal,
// 2^-70 <= |y| < 2^64.
constexpr int double_double_pow_y_field_low = 1023 - 70;
constexpr int double_double_pow_y_field_high = 1023 + 63;
inline bool double_double_pow_takes(std::uint64_t x_bits, std::uint64_t y_bits) {
  const auto y_field = static_cast<unsigned>((y_bits >> 52) & 0x7ff);
  return is_positive_normal(x_bits) &&
         y_field - double_double_pow_y_field_low <=
             static_cast<unsigned>(double_double_pow_y_field_high - double_double_pow_y_field_low);
}

// Whether exp's double-double phase takes x: 2^-54 <= |x| < 1024.
constexpr unsigned double_double_exp_field_low = 1023 - 54;
constexpr unsigned double_double_exp_fields = 64;
inline bool double_double_exp_takes(std::uint64_t x_bits) {
  const auto field = static_cast<unsigned>((x_bits >> 52) & 0x7ff);
  return field - double_double_exp_field_low < double_double_exp_fields;
}

// Every argument outside the double-precision phases' ranges (pow.cpp,
// exp.cpp).
[[gnu::cold]] double pow_special(double x, double y);
[[gnu::cold]] double exp_special(double x);

// pow(x, y) for the bits of a positive normal x and 2^-70 <= |y| < 2^64.
DoubleDoubleResult double_double_pow_portable(std::uint64_t x_bits, double y);
DoubleDoubleResult double_double_pow_fused(std::uint64_t x_bits, double y);

// exp(x) for 2^-54 <= |x| (x = NaN or |x| > 708 undecided).
DoubleDoubleResult double_double_exp_portable(double x);
DoubleDoubleResult double_double_exp_fused(double x);

inline DoubleDoubleResult double_double_pow_on_path(std::uint64_t x_bits, double y) {
  return fused_products(elementary_path()) ? double_double_pow_fused(x_bits, y)
                                            : double_double_pow_portable(x_bits, y);
}

}  // namespace kolvat::math::detail
