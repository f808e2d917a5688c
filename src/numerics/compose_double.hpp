#pragma once
// The double M 2^e for an integer 0 <= M <= 2^53 already rounded to the
// precision of its binade, built so that a subnormal result comes from one
// basic operation, as the caller's floating-point mode returns it (zero under
// flush-to-zero), and an overflow from another.

#include <bit>
#include <cstdint>

#include "numerics/bit_cast_double.hpp"

namespace kolvat::math::detail {

inline double compose_double(std::uint64_t m, int e) {
  if (m == 0) return 0.0;
  if ((m >> 53) != 0) {  // 2^53, rounded up from the largest mantissa
    m >>= 1;
    ++e;
  }
  const int width = 64 - std::countl_zero(m);
  const int top = e + width - 1;  // the value is in [2^top, 2^(top+1))
  if (top > 1023) {
    const double huge = 0x1p1023;
    return opaque(huge) * huge;  // +inf, raising overflow as an operation would
  }
  if (top >= -1022) {
    // Normal: the leading bit at position 52, exact.
    const std::uint64_t mantissa = m << (53 - width);
    return double_of((static_cast<std::uint64_t>(top + 1023) << 52) | (mantissa & fraction_mask));
  }
  // Subnormal: e = -1074 (the caller rounded to that unit), M < 2^52; the
  // product M 2^-1022 is normal and exact, and times 2^-52 the subnormal.
  const double normal = static_cast<double>(m << (e + 1074)) * 0x1p-1022;
  return normal * 0x1p-52;
}

}  // namespace kolvat::math::detail
