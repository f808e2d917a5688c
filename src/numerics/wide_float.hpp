#pragma once
// The wide phases' arithmetic: binary floating-point numbers of N
// 32-bit words (128 bits for N = 4, 256 for N = 8), in portable integer
// arithmetic (32 x 32 -> 64-bit products only, so the same code runs on
// 32-bit targets). Every operation truncates toward zero; each states its
// error in units of the result's last place (ulp = 2^-(32N-1) of the
// result at most, the leading bit being set).

#include <array>
#include <bit>
#include <cstdint>

#include "numerics/bit_cast_double.hpp"
#include "numerics/elementary_tables.hpp"

namespace kolvat::math::detail {

template <int N>
struct WideFloat {
  // The value is (-1)^negative 0.w[N-1] w[N-2] ... w[0] 2^exponent (w[N-1]
  // the most significant word, its top bit set), or zero when w[N-1] = 0.
  bool negative = false;
  int exponent = 0;
  std::array<std::uint32_t, N> w{};

  bool is_zero() const { return w[N - 1] == 0; }
};

namespace wide {

// 64 significant bits of a magnitude placed at the top: exact.
template <int N>
WideFloat<N> from_top_bits(bool negative, std::uint64_t bits, int exponent) {
  WideFloat<N> r;
  if (bits == 0) return r;
  const int shift = std::countl_zero(bits);
  bits <<= shift;
  r.negative = negative;
  r.exponent = exponent - shift;
  r.w[N - 1] = static_cast<std::uint32_t>(bits >> 32);
  r.w[N - 2] = static_cast<std::uint32_t>(bits);
  return r;
}

// A double given by its bits (any finite value, subnormals included): exact.
template <int N>
WideFloat<N> from_double_bits(std::uint64_t b) {
  const int field = exponent_field(b);
  std::uint64_t mantissa = b & fraction_mask;
  int e = field - 1075;  // value = mantissa 2^e
  if (field != 0) {
    mantissa |= smallest_normal_bits;
  } else {
    e = -1074;
  }
  return from_top_bits<N>((b & sign_bit) != 0, mantissa, e + 64);
}

template <int N>
WideFloat<N> from_integer(std::int64_t n) {
  const bool negative = n < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  return from_top_bits<N>(negative, magnitude, 64);
}

// A generated constant, truncated to N words: error below 1 ulp.
template <int N>
WideFloat<N> from_constant(const WideConstant& c) {
  static_assert(N <= static_cast<int>(std::tuple_size<decltype(c.words)>::value));
  WideFloat<N> r;
  r.negative = c.negative;
  r.exponent = c.exponent;
  for (int i = 0; i < N; ++i) r.w[N - 1 - i] = c.words[static_cast<unsigned>(i)];
  return r;
}

// a 2^k: exact.
template <int N>
WideFloat<N> scaled(WideFloat<N> a, int k) {
  if (!a.is_zero()) a.exponent += k;
  return a;
}

template <int N>
WideFloat<N> negated(WideFloat<N> a) {
  a.negative = !a.negative;
  return a;
}

// a b: the exact 2N-word product truncated to N words, error below 1 ulp.
template <int N>
WideFloat<N> multiply(const WideFloat<N>& a, const WideFloat<N>& b) {
  WideFloat<N> r;
  if (a.is_zero() || b.is_zero()) return r;
  std::array<std::uint32_t, 2 * N> p{};
  for (int i = 0; i < N; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < N; ++j) {
      const std::uint64_t cur = static_cast<std::uint64_t>(a.w[i]) * b.w[j] + p[i + j] + carry;
      p[i + j] = static_cast<std::uint32_t>(cur);
      carry = cur >> 32;
    }
    p[i + N] = static_cast<std::uint32_t>(carry);
  }
  int exponent = a.exponent + b.exponent;
  if ((p[2 * N - 1] >> 31) == 0) {  // the product of two fractions in [1/2, 1) is in [1/4, 1)
    for (int i = 2 * N - 1; i > 0; --i) p[i] = (p[i] << 1) | (p[i - 1] >> 31);
    p[0] <<= 1;
    --exponent;
  }
  r.negative = a.negative != b.negative;
  r.exponent = exponent;
  for (int i = 0; i < N; ++i) r.w[i] = p[N + i];
  return r;
}

namespace internal {

// Magnitudes held in N + 2 words, two guard words below the value's N.
template <int N>
using Working = std::array<std::uint32_t, N + 2>;

template <int N>
Working<N> widened(const WideFloat<N>& a) {
  Working<N> r{};
  for (int i = 0; i < N; ++i) r[i + 2] = a.w[i];
  return r;
}

// r >> shift, the bits shifted out dropped.
template <int N>
Working<N> shifted_right(const Working<N>& a, int shift) {
  Working<N> r{};
  const int words = shift / 32;
  const int bits = shift % 32;
  for (int i = 0; i + words < N + 2; ++i) {
    std::uint32_t v = a[i + words] >> bits;
    if (bits != 0 && i + words + 1 < N + 2) v |= a[i + words + 1] << (32 - bits);
    r[i] = v;
  }
  return r;
}

// |a| >= |b| for normalised a, b.
template <int N>
bool magnitude_at_least(const WideFloat<N>& a, const WideFloat<N>& b) {
  if (b.is_zero()) return true;
  if (a.is_zero()) return false;
  if (a.exponent != b.exponent) return a.exponent > b.exponent;
  for (int i = N - 1; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] > b.w[i];
  }
  return true;
}

// The working magnitude m 2^exponent (m read as 0.m), normalised and
// truncated to N words.
template <int N>
WideFloat<N> normalised(bool negative, Working<N> m, int exponent) {
  int top = N + 1;
  while (top >= 0 && m[top] == 0) --top;
  WideFloat<N> r;
  if (top < 0) return r;
  const int lead = (N + 1 - top) * 32 + std::countl_zero(m[top]);
  if (lead > 0) {
    const int words = lead / 32;
    const int bits = lead % 32;
    for (int i = N + 1; i >= 0; --i) {
      std::uint32_t v = i - words >= 0 ? m[i - words] << bits : 0;
      if (bits != 0 && i - words - 1 >= 0) v |= m[i - words - 1] >> (32 - bits);
      m[i] = v;
    }
  }
  r.negative = negative;
  r.exponent = exponent - lead;
  for (int i = 0; i < N; ++i) r.w[i] = m[i + 2];
  return r;
}

}  // namespace internal

// a + b: the smaller aligned to the larger in N + 2 words (the bits below
// them dropped: below 2^-(32N+63) of the larger), the sum truncated to N
// words (below 1 ulp of the result).
template <int N>
WideFloat<N> add(const WideFloat<N>& a, const WideFloat<N>& b) {
  if (b.is_zero()) return a;
  if (a.is_zero()) return b;
  const bool a_larger = internal::magnitude_at_least(a, b);
  const WideFloat<N>& big = a_larger ? a : b;
  const WideFloat<N>& small = a_larger ? b : a;
  const int distance = big.exponent - small.exponent;
  internal::Working<N> x = internal::widened(big);
  if (distance >= 32 * (N + 2)) return big;
  const internal::Working<N> y = internal::shifted_right<N>(internal::widened(small), distance);
  if (big.negative == small.negative) {
    std::uint64_t carry = 0;
    for (int i = 0; i < N + 2; ++i) {
      const std::uint64_t cur = static_cast<std::uint64_t>(x[i]) + y[i] + carry;
      x[i] = static_cast<std::uint32_t>(cur);
      carry = cur >> 32;
    }
    if (carry != 0) {
      x = internal::shifted_right<N>(x, 1);
      x[N + 1] |= 0x80000000u;
      return internal::normalised<N>(big.negative, x, big.exponent + 1);
    }
  } else {
    std::int64_t borrow = 0;
    for (int i = 0; i < N + 2; ++i) {
      const std::int64_t cur = static_cast<std::int64_t>(x[i]) - y[i] - borrow;
      borrow = cur < 0 ? 1 : 0;
      x[i] = static_cast<std::uint32_t>(cur + (borrow << 32));
    }
  }
  return internal::normalised<N>(big.negative, x, big.exponent);
}

template <int N>
WideFloat<N> subtract(const WideFloat<N>& a, const WideFloat<N>& b) {
  return add(a, negated(b));
}

// a / d for 2 <= d < 2^31: long division, truncated (below 1 ulp).
template <int N>
WideFloat<N> divided(const WideFloat<N>& a, std::uint32_t d) {
  if (a.is_zero()) return a;
  internal::Working<N> q{};
  const internal::Working<N> x = internal::widened(a);
  std::uint64_t rest = 0;
  for (int i = N + 1; i >= 0; --i) {
    const std::uint64_t cur = (rest << 32) | x[i];
    q[i] = static_cast<std::uint32_t>(cur / d);
    rest = cur % d;
  }
  return internal::normalised<N>(a.negative, q, a.exponent);
}

// The top 64 bits as a double, for the choice of a reduction only (not
// exact); the value must be within 2^-900 .. 2^900.
template <int N>
double estimate(const WideFloat<N>& a) {
  if (a.is_zero()) return 0.0;
  const std::uint64_t top = (static_cast<std::uint64_t>(a.w[N - 1]) << 32) | a.w[N - 2];
  const double scale = double_of(static_cast<std::uint64_t>(1023 + a.exponent - 64) << 52);
  const double v = static_cast<double>(top) * scale;
  return a.negative ? -v : v;
}

}  // namespace wide
}  // namespace kolvat::math::detail
