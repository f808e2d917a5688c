// pow(x, y), correctly rounded to nearest for every pair of doubles, in
// round to nearest whatever the caller's direction (nearest_rounding.hpp). The
// screening phase takes a positive normal x (one test of its bits) and every y,
// the double-double phase what it leaves undecided with 2^-70 <= |y| <
// 2^64; everything else is a special value or goes through the same phases
// with |x| and a sign.
#include <cstdint>

#include "numerics/wide_phases.hpp"
#include "numerics/bit_cast_double.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/scalar_paths.hpp"
#include "numerics/nearest_rounding.hpp"

namespace kolvat::math {
namespace {

using detail::bits_of;
using detail::exponent_field;

enum class Parity { not_integer, even, odd };

Parity parity(std::uint64_t y_bits) {
  const int field = exponent_field(y_bits);
  if (field < 1023) return Parity::not_integer;  // |y| < 1 (zero handled before)
  if (field > 1075) return Parity::even;         // |y| >= 2^53
  const int fraction_bits = 1075 - field;
  const std::uint64_t mantissa = (y_bits & detail::fraction_mask) | detail::smallest_normal_bits;
  if ((mantissa & ((std::uint64_t{1} << fraction_bits) - 1)) != 0) return Parity::not_integer;
  return ((mantissa >> fraction_bits) & 1) != 0 ? Parity::odd : Parity::even;
}

bool is_nan(std::uint64_t b) { return (b & ~detail::sign_bit) > detail::infinity_bits; }

}  // namespace

// Every argument pair outside the double-double phase's range.
double detail::pow_special(double x, double y) {
  const std::uint64_t xb = bits_of(x);
  const std::uint64_t yb = bits_of(y);
  const std::uint64_t ax = xb & ~detail::sign_bit;
  const std::uint64_t ay = yb & ~detail::sign_bit;
  const bool y_negative = (yb & detail::sign_bit) != 0;
  if (ay == 0) return 1.0;                 // pow(x, +-0) = 1, even for a NaN x
  if (xb == bits_of(1.0)) return 1.0;      // pow(+1, y) = 1, even for a NaN y
  if (is_nan(xb) || is_nan(yb)) return x + y;
  const bool x_negative = (xb & detail::sign_bit) != 0;
  if (ay == detail::infinity_bits) {
    if (ax == bits_of(1.0)) return 1.0;    // pow(-1, +-inf) = 1
    const bool large = ax > bits_of(1.0);
    return large != y_negative ? y * y : 0.0;  // +inf or +0
  }
  const Parity p = parity(yb);
  const bool odd = p == Parity::odd;
  if (ax == 0 || ax == detail::infinity_bits) {
    // pow(+-0, y) and pow(+-inf, y): 0 or inf, signed for an odd y.
    const bool infinite = (ax == 0) == y_negative;
    const double magnitude = infinite ? detail::double_of(detail::infinity_bits) : 0.0;
    if (ax == 0 && y_negative) {
      // Division by zero, as C's Annex F raises it.
      const double zero = x_negative && odd ? -0.0 : 0.0;
      return 1.0 / opaque(zero);
    }
    return x_negative && odd ? -magnitude : magnitude;
  }
  if (x_negative && p == Parity::not_integer) return (opaque(x) - x) / (x - x);  // NaN, invalid
  const int y_field = exponent_field(yb);
  // |y log x| < 2^-60: x^y rounds to 1.
  if (y_field < detail::double_double_pow_y_field_low) return 1.0;
  if (y_field > detail::double_double_pow_y_field_high) {
    // |y| >= 2^64 and |x| != 1: |y log x| > 2^10, far beyond the range.
    if (ax == bits_of(1.0)) return 1.0;
    const bool large = ax > bits_of(1.0);
    const double huge = 0x1p1023;
    const double tiny = 0x1p-1022;
    return large != y_negative ? opaque(huge) * huge : opaque(tiny) * tiny;
  }
  const bool negative = x_negative && odd;
  if (exponent_field(ax) != 0) {
    const detail::DoubleDoubleResult r = detail::double_double_pow_on_path(ax, y);
    if (r.decided) return negative ? -r.value : r.value;
  }
  return detail::pow_wide(ax, y, negative);
}

namespace {

double pow_on_path(double x, double y) {
  return fused_products(elementary_path()) ? detail::pow_fused(x, y) : detail::pow_portable(x, y);
}

[[gnu::noinline, gnu::cold]] double pow_in_nearest(double x, double y) {
  const detail::NearestRounding nearest;
  return pow_on_path(x, y);
}

}  // namespace

double pow(double x, double y) {
  if (!detail::rounds_to_nearest()) [[unlikely]]
    return pow_in_nearest(x, y);
  return pow_on_path(x, y);
}

}  // namespace kolvat::math
