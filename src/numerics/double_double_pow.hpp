#pragma once
// The double-double phase of pow(x, y) for a positive normal x and 2^-70 <=
// |y| < 2^64: exp(y log x) in double-double arithmetic, with the rounding
// test.

#include <cmath>
#include <cstdint>

#include "numerics/double_double.hpp"
#include "numerics/elementary_tables.hpp"
#include "numerics/double_double_exp.hpp"
#include "numerics/double_double_log.hpp"

namespace kolvat::math::detail {

template <class Arithmetic>
KOLVAT_ALWAYS_INLINE DoubleDoubleResult double_double_pow(std::uint64_t x_bits, double y) {
  using A = Arithmetic;
  const DoubleDoubleLog l = double_double_log<A>(log_argument<A>(x_bits));
  // t = y log x: t_hi + t_lo = y (hi + lo) (1 + 3.01 2^-106), |t_lo| <= 2.01 2^-53 |t_hi|.
  const DoubleDouble t = A::two_product(y, l.hi);            // exact
  const double t_lo = A::multiply_add(y, l.lo, t.lo);
  // The bound grows with |y z^3|, through the logarithm's error; its share
  // per unit of |t| is counted at |t| = 708 in pow_error_base. Twice each,
  // hi being below 2; z3 is -z^3/2.
  constexpr double base = 2 * pow_error_base;
  constexpr double per_y_z3 = 4 * pow_error_per_y_z3;
  const double err = A::multiply_add(per_y_z3, std::abs(y * l.z3), base);
  return double_double_exp<A>(t.hi, t_lo, err);
}

}  // namespace kolvat::math::detail
