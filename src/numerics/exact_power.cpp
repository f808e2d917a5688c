// Which x^y are dyadic rationals of few bits. Write x = a 2^e and y = b 2^f
// with a and b odd.
//  - a = 1 (x a power of two): x^y = 2^(e y), a dyadic rational exactly when
//    e y is an integer.
//  - a >= 3: for y < 0, x^y = 2^(-e|y|) / a^|y| is not dyadic. For y > 0 and
//    f >= 0, x^y = a^y 2^(e y) with the odd part a^y < 2^54 only for y <= 34
//    (3^34 < 2^54 < 3^35). For f < 0, x^y is rational only if x is a
//    perfect 2^-f-th power, x = c^(2^-f) 2^(e), and then x^y = c^b 2^(e b
//    2^f); c >= 3 and c^(2^-f) = a < 2^53 allow -f <= 5.
#include "numerics/exact_power.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "numerics/bit_cast_double.hpp"
#include "numerics/compose_double.hpp"

namespace kolvat::math::detail {
namespace {

// A finite non-zero double as odd * 2^exponent.
struct OddForm {
  std::uint64_t odd;
  int exponent;
};

OddForm odd_form(std::uint64_t b) {
  const int field = exponent_field(b);
  std::uint64_t m = b & fraction_mask;
  int e = -1074;
  if (field != 0) {
    m |= smallest_normal_bits;
    e = field - 1075;
  }
  const int zeros = std::countr_zero(m);
  return {m >> zeros, e + zeros};
}

// The square root of n if n is a perfect square.
std::optional<std::uint64_t> exact_square_root(std::uint64_t n) {
  auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  if (r * r != n) return std::nullopt;
  return r;
}

constexpr std::uint64_t odd_limit = std::uint64_t{1} << 54;

// base^n if below 2^54.
std::optional<std::uint64_t> small_power(std::uint64_t base, std::uint64_t n) {
  std::uint64_t r = 1;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (r > (odd_limit - 1) / base) return std::nullopt;
    r *= base;
  }
  return r;
}

// W 2^E rounded to nearest, ties to even, at the precision of its binade.
double rounded_dyadic(std::uint64_t w, std::int64_t e) {
  const int width = 64 - std::countl_zero(w);
  const std::int64_t top = e + width - 1;
  if (top > 1023) return compose_double(1, 1024);
  if (top < -1076) return compose_double(0, 0);  // below half the least subnormal
  const int precision = top >= -1022 ? 53 : static_cast<int>(top + 1075);
  if (width <= precision) return compose_double(w, static_cast<int>(e));
  const int drop = width - precision;  // 1 .. 54
  std::uint64_t m = precision > 0 ? w >> drop : 0;
  const std::uint64_t rest = drop >= 64 ? w : w & ((std::uint64_t{1} << drop) - 1);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  if (rest > half || (rest == half && (m & 1) != 0)) ++m;
  return compose_double(m, static_cast<int>(e + drop));
}

}  // namespace

std::optional<double> exact_power(std::uint64_t x_bits, double y) {
  const OddForm x = odd_form(x_bits);
  const std::uint64_t y_bits = bits_of(y);
  const OddForm yo = odd_form(y_bits & ~sign_bit);
  const bool y_negative = (y_bits & sign_bit) != 0;
  if (x.odd == 1) {
    // 2^(e y): e y an integer; beyond 2^12 it is far out of range, and
    // the wide phase returns the overflow or zero.
    if (yo.exponent >= 12 || x.exponent == 0) return std::nullopt;
    if (yo.exponent >= 0) {
      if (yo.odd > 4096) return std::nullopt;
      std::int64_t e = static_cast<std::int64_t>(x.exponent) * static_cast<std::int64_t>(yo.odd << yo.exponent);
      if (y_negative) e = -e;
      return rounded_dyadic(1, e);
    }
    const int f = -yo.exponent;
    if (f > 11 || x.exponent % (1 << f) != 0 || yo.odd > 4096) return std::nullopt;
    std::int64_t e = static_cast<std::int64_t>(x.exponent / (1 << f)) * static_cast<std::int64_t>(yo.odd);
    if (y_negative) e = -e;
    return rounded_dyadic(1, e);
  }
  if (y_negative) return std::nullopt;
  std::uint64_t base = x.odd;
  std::uint64_t n = 0;
  std::int64_t e = 0;
  if (yo.exponent >= 0) {
    if (yo.exponent > 5 || yo.odd > 34) return std::nullopt;
    n = yo.odd << yo.exponent;
    e = static_cast<std::int64_t>(x.exponent) * static_cast<std::int64_t>(n);
  } else {
    const int f = -yo.exponent;
    if (f > 5 || yo.odd > 34 || x.exponent % (1 << f) != 0) return std::nullopt;
    for (int i = 0; i < f; ++i) {
      const std::optional<std::uint64_t> root = exact_square_root(base);
      if (!root) return std::nullopt;
      base = *root;
    }
    n = yo.odd;
    e = static_cast<std::int64_t>(x.exponent / (1 << f)) * static_cast<std::int64_t>(n);
  }
  const std::optional<std::uint64_t> w = small_power(base, n);
  if (!w) return std::nullopt;
  return rounded_dyadic(*w, e);
}

}  // namespace kolvat::math::detail
