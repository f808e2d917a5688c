#pragma once
// Double-double arithmetic of the double-precision phases: error-free
// transformations and the two ways of computing an exact product, for one
// double or for lanes of doubles (a vector type whose operators act lane by
// lane). Each needs binary64 operations rounded to nearest, never
// contracted (-ffp-contract=off), and no overflow or underflow, which the
// double-precision phases' ranges rule out.
//
// The double-precision phases are written once, as templates over a lane
// policy L: L::Real holds one double per lane and L::Bits its 64 bits, and
// L gives the exact product, the multiply-add, the table lookup and the bit
// conversions. The scalar policies are here; the vector ones, for the
// processors' vector units, are in lanes_*.hpp. Every lane computes exactly
// what the scalar policy of the same kind (fused or split) computes.

#include <bit>
#include <cstdint>

#if defined(__GNUC__)
#define KOLVAT_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define KOLVAT_ALWAYS_INLINE inline
#endif

namespace kolvat::math::detail {

// hi + lo, |lo| small beside |hi| where a step says so.
template <class Real = double>
struct DoubleDouble {
  Real hi;
  Real lo;
};

// Fast2Sum (Dekker): hi + lo = a + b exactly, hi = RN(a + b), provided
// a = 0 or the exponent of a is at least that of b.
template <class Real>
KOLVAT_ALWAYS_INLINE DoubleDouble<Real> fast_two_sum(Real a, Real b) {
  const Real s = a + b;
  const Real e = b - (s - a);
  return {s, e};
}

// a + a b as hi + lo, hi = RN(a + a b), for |b| small enough that hi is
// within a factor 2 of a and |a b| <= |a| (the callers say why). Fused:
// hi in one rounding, and lo = RN(a b + (a - hi)), a - hi being exact
// (Sterbenz). Split: a b exactly, Fast2Sum of a and its high part, and lo
// the sum of the two low parts, rounded.
template <class L>
KOLVAT_ALWAYS_INLINE DoubleDouble<typename L::Real> add_product(typename L::Real a,
                                                                typename L::Real b) {
  if constexpr (L::fused) {
    const typename L::Real hi = L::multiply_add(a, b, a);
    return {hi, L::multiply_add(a, b, a - hi)};
  } else {
    const DoubleDouble<typename L::Real> p = L::two_product(a, b);  // exact
    const DoubleDouble<typename L::Real> s = fast_two_sum(a, p.hi);  // exact: |a b| <= |a|
    return {s.hi, s.lo + p.lo};
  }
}

// Veltkamp's splitting and Dekker's product, for the targets without a
// fused multiply-add: exact for |a|, |b| < 2^995 and products far from
// underflow. Multiply-adds are rounded twice. Every error bound of the
// double-precision phases is derived for this form, which it also covers for the fused one.
template <class Real>
struct SplitProducts {
  static constexpr bool fused = false;
  KOLVAT_ALWAYS_INLINE static DoubleDouble<Real> split(Real a) {
    const Real c = 134217729.0 * a;  // 2^27 + 1
    const Real hi = c - (c - a);
    return {hi, a - hi};  // a = hi + lo, each of at most 26 significant bits
  }
  // hi + lo = a b exactly, hi = RN(a b).
  KOLVAT_ALWAYS_INLINE static DoubleDouble<Real> two_product(Real a, Real b) {
    const Real p = a * b;
    const DoubleDouble<Real> as = split(a);
    const DoubleDouble<Real> bs = split(b);
    const Real e = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, e};
  }
  // RN(RN(a b) + c); a scalar operand stands for the same value in every lane.
  template <class A, class B, class C>
  KOLVAT_ALWAYS_INLINE static Real multiply_add(A a, B b, C c) {
    return Real(a * b + c);
  }
};

// One lane: a double and its bits.
struct ScalarLanes {
  using Real = double;
  using Bits = std::uint64_t;
  using Mask = bool;
  static constexpr int lanes = 1;
  KOLVAT_ALWAYS_INLINE static Real splat(double x) { return x; }
  KOLVAT_ALWAYS_INLINE static Bits bits(Real x) { return std::bit_cast<Bits>(x); }
  KOLVAT_ALWAYS_INLINE static Real real(Bits b) { return std::bit_cast<Real>(b); }
  KOLVAT_ALWAYS_INLINE static Real magnitude(Real x) { return __builtin_fabs(x); }
  KOLVAT_ALWAYS_INLINE static Mask equal(Real a, Real b) { return a == b; }
  KOLVAT_ALWAYS_INLINE static Mask at_most(Real a, double b) { return a <= b; }
  KOLVAT_ALWAYS_INLINE static Mask both(Mask a, Mask b) { return a && b; }
  // table[index].
  KOLVAT_ALWAYS_INLINE static Real lookup(const double* table, Bits index) { return table[index]; }
  // The integer (std::int64_t) b >> 52, |b >> 52| <= 2^11, as a double.
  KOLVAT_ALWAYS_INLINE static Real top_bits(Bits b) {
    return static_cast<double>(static_cast<std::int64_t>(b) >> 52);
  }
};

// The products where the processor has a fused multiply-add: exact
// products by one FMA, and multiply-adds rounded once.
struct FusedArithmetic : ScalarLanes {
  static constexpr bool fused = true;
  KOLVAT_ALWAYS_INLINE static DoubleDouble<> two_product(double a, double b) {
    const double p = a * b;
    return {p, __builtin_fma(a, b, -p)};
  }
  KOLVAT_ALWAYS_INLINE static double multiply_add(double a, double b, double c) {
    return __builtin_fma(a, b, c);
  }
};

// The same without a fused multiply-add.
struct SplitArithmetic : ScalarLanes, SplitProducts<double> {};

}  // namespace kolvat::math::detail
