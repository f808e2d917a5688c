#pragma once
// The double-double phase's exponential and its rounding test:
// exp(t_hi + t_lo) as a double-double of relative error at most exp_error
// (error_bounds.py, exp_relative_bound) for |t_hi| <= 708, and the double
// it rounds to when an error bound given by the caller decides it.

#include <cmath>
#include <cstdint>

#include "numerics/bit_cast_double.hpp"
#include "numerics/double_double.hpp"
#include "numerics/elementary_tables.hpp"

namespace kolvat::math::detail {

// The result of the double-double phase: `value` is the correctly rounded
// result when `decided`; otherwise the exact cases and the wide phases
// decide.
struct DoubleDoubleResult {
  double value;
  bool decided;
};

// The range of t in which the result is a normal double far from overflow:
// e^-708 > 2^-1022 and e^708 < 2^1022.
constexpr double double_double_exp_limit = 708.0;

// exp(t) = (hi + lo) 2^scale before rounding, hi in [0.99, 2).
struct DoubleDoubleExp {
  double hi;
  double lo;
  std::int64_t scale;
};

// exp(t_hi + t_lo) for |t_lo| <= 2^-51.99 |t_hi|. A straight-line
// computation: an argument out of range or a NaN gives a meaningless value
// that the caller's range test rejects. Each step's error is bounded in
// error_bounds.py under the name given beside it. t_lo enters late, so that
// the reduction and the polynomial need t_hi only.
template <class Arithmetic>
KOLVAT_ALWAYS_INLINE DoubleDoubleExp double_double_exp_value(double t_hi, double t_lo) {
  using A = Arithmetic;
  // K = round(t 128 / ln2) through the shifter 1.5 2^52: its low bits are K.
  const double shifted = A::multiply_add(t_hi, exp_inverse_step, exp_shifter);
  const auto k = static_cast<std::int64_t>(bits_of(shifted) - bits_of(exp_shifter));
  const double kd = shifted - exp_shifter;  // exact: K
  // s = t - K ln2/128 = s_hi + s_lo. s_hi = t_hi - K c, c = RN(ln2/128),
  // is exact: a multiple of 2^-61 below 2^-8.5 (error_bounds.py). Without a
  // fused multiply-add, c = c_hi + c_mid with K c_hi and K c_mid exact.
  double s_hi;
  if constexpr (A::fused) {
    s_hi = A::multiply_add(-kd, exp_step, t_hi);
  } else {
    s_hi = (t_hi - kd * exp_step_hi) - kd * exp_step_mid;
  }
  const double hs = 0.5 * s_hi;                               // exact
  const DoubleDouble q = A::two_product(s_hi, hs);            // exact s_hi^2 / 2
  // P(s) = 2 (1/3! + s/4! + s^2/5! + s^3/6!) by Estrin's scheme, q_hi in
  // the place of s^2 (the table's coefficients scaled for it): p_poly.
  const double e0 = A::multiply_add(expm1_tail[1], s_hi, expm1_tail[0]);
  const double e1 = A::multiply_add(expm1_tail[3], s_hi, expm1_tail[2]);
  const double poly = A::multiply_add(e1, q.hi, e0);
  const double r3 = (s_hi * q.hi) * poly;                     // r3: two roundings
  // exp(s_hi) - 1 = p_hi + p_lo0 + q_lo + r3.
  const DoubleDouble p = fast_two_sum(s_hi, q.hi);            // exact: |s| >= s^2 / 2
  const double c1 = p.lo + q.lo;                              // c1
  // exp(s) = exp(s_hi) (1 + s_lo + ...): s_lo (1 + p_hi) and r3 (1 + s_lo).
  const double s_lo = A::multiply_add(-kd, exp_step_lo, t_lo);  // s_lo
  const double correction = A::multiply_add(s_lo, p.hi, s_lo);  // corr
  const double c = c1 + correction;                           // c
  const double s1 = 1.0 + s_lo;                               // s1
  const double p_lo = A::multiply_add(r3, s1, c);             // p_lo
  // 2^(j/128) (1 + p).
  const auto j = static_cast<unsigned>(k) & ((1u << exp_index_bits) - 1);
  const double power_hi = exp_table.hi[j];
  const double power_lo = exp_table.lo[j];
  const DoubleDouble ab = A::two_product(power_hi, p.hi);     // exact
  const DoubleDouble hl = fast_two_sum(power_hi, ab.hi);      // exact: |p_hi| < 1
  const double d1 = hl.lo + ab.lo;                            // d1
  const double d2 = A::multiply_add(power_lo, p.hi, power_lo);  // d2
  const double d3 = d1 + d2;                                  // d3
  const double lo = A::multiply_add(power_hi, p_lo, d3);      // lo
  return {hl.hi, lo, k >> exp_index_bits};
}

// Ziv's test on exp(t) = (hi + lo) 2^scale with `err` at least the absolute
// error of hi + lo (twice its relative error bound will do, hi being below
// 2): both ends of [v - err, v + err] round to the same double, and t is in
// the double-precision range.
KOLVAT_ALWAYS_INLINE DoubleDoubleResult double_double_rounding(const DoubleDoubleExp& v,
                                                               double t_hi, double err) {
  const double low_end = v.hi + (v.lo - err);
  const double high_end = v.hi + (v.lo + err);
  const double rounded = v.hi + v.lo;
  const bool decided = low_end == high_end && std::abs(t_hi) <= double_double_exp_limit;
  return {double_of(bits_of(rounded) + (static_cast<std::uint64_t>(v.scale) << 52)), decided};
}

template <class Arithmetic>
KOLVAT_ALWAYS_INLINE DoubleDoubleResult double_double_exp(double t_hi, double t_lo, double err) {
  return double_double_rounding(double_double_exp_value<Arithmetic>(t_hi, t_lo), t_hi, err);
}

// exp's own err: 2 exp_error (exact).
constexpr double exp_test_error = 2 * exp_error;

}  // namespace kolvat::math::detail
