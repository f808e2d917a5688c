#pragma once
// The wide phases of pow and exp: the same reductions as the
// double-precision phases', evaluated in WideFloat<N> arithmetic, and the
// rounding test of such a value. With N = 4 (128 bits) the relative error
// is at most 2^-108, with N = 8 (256 bits) at most 2^-236
// (docs/correct-rounding.md derives both: 2^(20 - 32N)).

#include <cstdint>
#include <optional>

#include "numerics/bit_cast_double.hpp"
#include "numerics/compose_double.hpp"
#include "numerics/elementary_tables.hpp"
#include "numerics/double_double_log.hpp"
#include "numerics/wide_float.hpp"

namespace kolvat::math::detail {

// log2 of the relative error bound of an N-word wide phase.
template <int N>
constexpr int wide_error_exponent = 20 - 32 * N;

// log x for x = 2^k m (a.cell, a.m_bits as the double-precision phases have
// them): k ln2 - log r + log1p(z), log1p by its alternating series through
// z^(4N+1), whose remainder is below 2^-(32N+8) |z|.
template <int N>
WideFloat<N> wide_log(const LogArgument<>& a) {
  const double z = reduced_argument<SplitArithmetic>(a.m_bits, log_table.reciprocal[a.cell]);  // exact
  const WideFloat<N> zw = wide::from_double_bits<N>(bits_of(z));
  const WideFloat<N> one = wide::from_integer<N>(1);
  constexpr int terms = 4 * N + 1;
  WideFloat<N> acc = wide::divided(one, terms);
  for (int n = terms - 1; n >= 1; --n) {
    const WideFloat<N> inverse = n == 1 ? one : wide::divided(one, static_cast<std::uint32_t>(n));
    acc = wide::subtract(inverse, wide::multiply(zw, acc));
  }
  const WideFloat<N> log1p = wide::multiply(zw, acc);
  const WideFloat<N> k_ln2 =
      wide::multiply(wide::from_constant<N>(wide_ln2), wide::from_integer<N>(static_cast<int>(a.k)));
  const WideFloat<N> minus_log_r =
      wide::from_constant<N>(wide_minus_log_r[a.cell]);
  return wide::add(wide::add(k_ln2, minus_log_r), log1p);
}

// exp(t) for |t| < 746: t = K ln2 + s, exp(s) = exp(s / 256)^256, the
// exponential of |s / 256| <= 2^-9.4 by its Taylor series through degree
// 3N + 9 (remainder below 2^-(32N+10)).
template <int N>
WideFloat<N> wide_exp(const WideFloat<N>& t) {
  const double estimate = wide::estimate(t) * 1.4426950408889634;  // t / ln2
  const auto k = static_cast<std::int64_t>(estimate + (estimate >= 0 ? 0.5 : -0.5));
  const WideFloat<N> s = wide::subtract(
      t, wide::multiply(wide::from_constant<N>(wide_ln2), wide::from_integer<N>(k)));
  const WideFloat<N> u = wide::scaled(s, -8);
  const WideFloat<N> one = wide::from_integer<N>(1);
  constexpr int degree = 3 * N + 9;
  WideFloat<N> acc = one;
  for (int n = degree; n >= 1; --n) {
    acc = wide::add(one, wide::divided(wide::multiply(u, acc), static_cast<std::uint32_t>(n)));
  }
  for (int i = 0; i < 8; ++i) acc = wide::multiply(acc, acc);
  return wide::scaled(acc, static_cast<int>(k));
}

// The double nearest to v, if every value within 2^(wide_error_exponent)
// |v| of v rounds to it (or whatever the interval holds, when `checked` is
// false); subnormal results rounded once to their own unit.
// Only a midpoint between doubles in that interval leaves it undecided:
// with F1 F2 ... the bits below the unit of the result, the test asks that
// F2 .. Fq, q = 32N - 73, hold a 1 after a 1 in F1, or a 0 after a 0.
template <int N>
std::optional<double> round_wide(const WideFloat<N>& v, bool checked = true) {
  if (v.is_zero()) return 0.0;
  const int top = v.exponent - 1;  // v in [2^top, 2^(top+1))
  if (top > 1023) return compose_double(1, 1024);
  const int precision = top >= -1022 ? 53 : top + 1075;  // bits above the unit
  const auto bit = [&v](int i) -> unsigned {  // bit i from the top of v, 0 outside
    if (i < 0 || i >= 32 * N) return 0;
    const int word = N - 1 - i / 32;
    return (v.w[static_cast<unsigned>(word)] >> (31 - i % 32)) & 1u;
  };
  std::uint64_t m = 0;
  for (int i = 0; i < precision; ++i) m = (m << 1) | bit(i);
  const unsigned half = bit(precision);
  constexpr int q = 32 * N - 73;
  bool decided = false;
  for (int j = 2; j <= q && !decided; ++j) decided = bit(precision + j - 1) == half;
  if (!decided && checked) return std::nullopt;
  if (half != 0) ++m;
  return compose_double(m, top + 1 - precision);
}

}  // namespace kolvat::math::detail
