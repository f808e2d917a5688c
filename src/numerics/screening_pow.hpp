#pragma once
// The screening phase of pow(x, y) for a positive normal x and 2^-70 <= |y|
// < 2^64: exp(y log x) with the double-precision phases' logarithm and the
// screening exponential, and the rounding test with a bound that grows with
// |y log x|. Written over a lane policy (double_double.hpp).

#include "numerics/double_double.hpp"
#include "numerics/elementary_tables.hpp"
#include "numerics/double_double_log.hpp"
#include "numerics/screening_exp.hpp"

namespace kolvat::math::detail {

template <class L>
KOLVAT_ALWAYS_INLINE ScreeningResult<L> screening_pow(typename L::Bits x_bits, typename L::Real y) {
  using Real = typename L::Real;
  const DoubleDoubleLog<Real> l = double_double_log<L>(log_argument<L>(x_bits));
  // t = y log x: t_hi + t_lo = y (hi + lo) (1 + 3.01 2^-106), |t_lo| <= 2.01 2^-53 |t_hi|.
  const DoubleDouble<Real> t = L::two_product(y, l.hi);       // exact
  const Real t_lo = L::multiply_add(y, l.lo, t.lo);
  // The bound: screening_pow_error_base + screening_pow_error_per_t |t|,
  // twice for hi being below 2.
  constexpr double base = 2 * screening_pow_error_base;
  constexpr double per_t = 2 * screening_pow_error_per_t;
  const Real err = L::multiply_add(L::magnitude(t.hi), per_t, base);
  return screening_rounding<L>(screening_exp_value<L>(t.hi, t_lo), t.hi, err);
}

// exp(x) alone: t_lo = 0 and the bound fixed.
template <class L>
KOLVAT_ALWAYS_INLINE ScreeningResult<L> screening_exp(typename L::Real x) {
  constexpr double err = 2 * screening_exp_error;
  return screening_rounding<L>(screening_exp_value<L>(x, L::splat(0.0)), x, L::splat(err));
}

}  // namespace kolvat::math::detail
