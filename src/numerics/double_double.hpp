#pragma once
// Double-double arithmetic of the fast phases: error-free transformations
// and the two ways of computing an exact product. Each needs binary64
// operations rounded to nearest, never contracted (-ffp-contract=off), and
// no overflow or underflow, which the fast phases' ranges rule out.

#if defined(__GNUC__)
#define KOLVAT_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define KOLVAT_ALWAYS_INLINE inline
#endif

namespace kolvat::math::detail {

// hi + lo, |lo| small beside |hi| where a step says so.
struct DoubleDouble {
  double hi;
  double lo;
};

// Fast2Sum (Dekker): hi + lo = a + b exactly, hi = RN(a + b), provided
// a = 0 or the exponent of a is at least that of b.
KOLVAT_ALWAYS_INLINE DoubleDouble fast_two_sum(double a, double b) {
  const double s = a + b;
  const double e = b - (s - a);
  return {s, e};
}

// 2Sum (Knuth, Moller): hi + lo = a + b exactly, hi = RN(a + b), for any a, b.
KOLVAT_ALWAYS_INLINE DoubleDouble two_sum(double a, double b) {
  const double s = a + b;
  const double a1 = s - b;
  const double b1 = s - a1;
  return {s, (a - a1) + (b - b1)};
}

// The products of a path where the processor has a fused multiply-add:
// exact products by one FMA, and multiply-adds rounded once.
struct FusedArithmetic {
  static constexpr bool fused = true;
  // hi + lo = a b exactly, hi = RN(a b).
  KOLVAT_ALWAYS_INLINE static DoubleDouble two_product(double a, double b) {
    const double p = a * b;
    return {p, __builtin_fma(a, b, -p)};
  }
  // RN(a b + c): one rounding.
  KOLVAT_ALWAYS_INLINE static double multiply_add(double a, double b, double c) {
    return __builtin_fma(a, b, c);
  }
};

// The same without a fused multiply-add: Veltkamp's splitting and Dekker's
// product (exact for |a|, |b| < 2^995 and products far from underflow),
// and multiply-adds rounded twice. Every error bound of the fast phases is
// derived for this form, which it also covers for the fused one.
struct SplitArithmetic {
  static constexpr bool fused = false;
  KOLVAT_ALWAYS_INLINE static DoubleDouble split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};  // a = hi + lo, each of at most 26 significant bits
  }
  KOLVAT_ALWAYS_INLINE static DoubleDouble two_product(double a, double b) {
    const double p = a * b;
    const DoubleDouble as = split(a);
    const DoubleDouble bs = split(b);
    const double e = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, e};
  }
  KOLVAT_ALWAYS_INLINE static double multiply_add(double a, double b, double c) {
    return a * b + c;
  }
};

}  // namespace kolvat::math::detail
