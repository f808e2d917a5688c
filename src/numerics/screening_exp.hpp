#pragma once
// The screening phase's exponential and its rounding test: exp(t_hi + t_lo)
// as hi + lo (times 2^scale) within screening_exp_error of it, relative,
// for |t_hi| <= 708 (error_bounds.py, screening_exp_bound), and the double
// it rounds to when an error bound given by the caller decides it. Fewer
// exact steps than the double-double phase's exponential
// (double_double_exp.hpp): only the product with the table's value is
// exact. Written over a lane policy (double_double.hpp).

#include "numerics/double_double.hpp"
#include "numerics/elementary_tables.hpp"

namespace kolvat::math::detail {

// exp(t) = (hi + lo) 2^scale before rounding, hi in [0.99, 2); scale_bits
// is scale in the exponent field's place (modulo 2^64).
template <class L>
struct ScreeningExp {
  typename L::Real hi;
  typename L::Real lo;
  typename L::Bits scale_bits;
};

// exp(t_hi + t_lo) for |t_lo| <= 2^-51.99 |t_hi|. A straight-line
// computation: an argument out of range or a NaN gives a meaningless value
// that the caller's range test rejects. Each step's error is bounded in
// error_bounds.py under the name given beside it.
template <class L>
KOLVAT_ALWAYS_INLINE ScreeningExp<L> screening_exp_value(typename L::Real t_hi,
                                                         typename L::Real t_lo) {
  using Real = typename L::Real;
  using Bits = typename L::Bits;
  // K = round(t 128 / ln2) through the shifter 1.5 2^52: its low bits are K.
  const Real shifted = L::multiply_add(t_hi, exp_inverse_step, exp_shifter);
  const Real kd = shifted - exp_shifter;  // exact: K
  const Bits k_bits = L::bits(shifted);
  // s = t - K ln2/128 = s + sl, as in the double-double phase: s exact.
  Real s;
  if constexpr (L::fused) {
    s = L::multiply_add(-kd, exp_step, t_hi);
  } else {
    s = (t_hi - kd * exp_step_hi) - kd * exp_step_mid;
  }
  const Real sl = L::multiply_add(-kd, exp_step_lo, t_lo);    // sl
  // exp(s) - 1 - s = s^2 (c2 + c3 s + c4 s^2 + c5 s^3 + c6 s^4) by Horner's
  // scheme: q_poly.
  const Real s2 = s * s;                                       // s2
  Real p = L::multiply_add(screening_expm1_tail[4], s, screening_expm1_tail[3]);
  p = L::multiply_add(p, s, screening_expm1_tail[2]);
  p = L::multiply_add(p, s, screening_expm1_tail[1]);
  p = L::multiply_add(p, s, screening_expm1_tail[0]);
  const Real q = s2 * p;                                       // q
  // exp(s + sl) - 1 - s = q + sl exp(s) + ...: r.
  const Real g = 1.0 + s;                                      // g
  const Real r = L::multiply_add(sl, g + q, q);                // gq, r
  // 2^(j/128) (1 + s + r) = T_hi + T_hi s + (T_lo (1 + s) + T_hi r + ...),
  // the first two exactly.
  const Bits j = k_bits & ((1u << exp_index_bits) - 1);
  const Real power_hi = L::lookup(exp_table.hi, j);
  const Real power_lo = L::lookup(exp_table.lo, j);
  // hi + e = T_hi + T_hi s, hi = RN(T_hi + T_hi s), e rounded: w. |s| <
  // 2^-8, so hi is within a factor 2 of T_hi.
  const DoubleDouble<Real> th = add_product<L>(power_hi, s);
  const Real hi = th.hi;
  const Real e = th.lo;
  const Real x = L::multiply_add(power_lo, g, e);              // x
  const Real lo = L::multiply_add(power_hi, r, x);             // lo
  // The exponent of 2^(K >> 7) in its field: (K >> 7) << 52, from bits 7
  // to 18 of K (|K| < 2^17); the shifter's own bits are above bit 50.
  return {hi, lo, (k_bits << 45) & 0xfff0000000000000u};
}

// The screening phases' result: `value` is the correctly rounded result in the
// lanes where `decided` is set (true, or all bits set); the other lanes
// are left to the phases that follow.
template <class L>
struct ScreeningResult {
  typename L::Real value;
  typename L::Mask decided;
};

// Ziv's test on exp(t) = (hi + lo) 2^scale with `err` at least the absolute
// error of hi + lo plus the roundings of lo +- err (error_bounds.py): both
// ends of [v - err, v + err] round to the same double, which is then
// RN(hi + lo), and t is in the double-precision range (which the range test
// also requires of NaNs).
template <class L>
KOLVAT_ALWAYS_INLINE ScreeningResult<L> screening_rounding(const ScreeningExp<L>& v,
                                                           typename L::Real t_hi,
                                                           typename L::Real err) {
  using Real = typename L::Real;
  const Real low_end = v.hi + (v.lo - err);
  const Real high_end = v.hi + (v.lo + err);
  const typename L::Mask decided =
      L::both(L::equal(low_end, high_end), L::at_most(L::magnitude(t_hi), 708.0));
  return {L::real(L::bits(low_end) + v.scale_bits), decided};
}

}  // namespace kolvat::math::detail
