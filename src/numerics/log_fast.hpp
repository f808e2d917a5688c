#pragma once
// The fast phase's logarithm: log x as a double-double within
// C3 |z|^3 + A |log x| of log x (error_bounds.py gives C3 and A)
// (error_bounds.py, log_error_terms), for every positive x given as
// x = 2^k m, z the reduced argument.

#include <cstdint>

#include "numerics/bit_cast_double.hpp"
#include "numerics/double_double.hpp"
#include "numerics/elementary_tables.hpp"

namespace kolvat::math::detail {

// x = 2^k m with m in [0x1.698p-1, 0x1.698p+0) and the table cell of m.
struct LogArgument {
  int k;
  int cell;
  std::uint64_t m_bits;
};

// For the bits of a positive normal double.
KOLVAT_ALWAYS_INLINE LogArgument log_argument(std::uint64_t x_bits) {
  const std::uint64_t t = x_bits - log_offset_bits;
  const auto k = static_cast<std::int64_t>(t) >> 52;
  const auto cell = static_cast<int>((t >> (52 - log_index_bits)) & ((1u << log_index_bits) - 1));
  return {static_cast<int>(k), cell, x_bits - (static_cast<std::uint64_t>(k) << 52)};
}

// z = m r - 1, exact: r has at most 9 significant bits and the table's
// cells keep |z| small enough for z to be a double (table_design.py). With
// a fused multiply-add it is one rounding of an exact value; without, m is
// split into m_hi of 44 significant bits and m_lo of at most 9, so that
// m_hi r and m_lo r are exact, m_hi r - 1 is exact (Sterbenz), and their
// sum is the double z.
template <class Arithmetic>
KOLVAT_ALWAYS_INLINE double reduced_argument(std::uint64_t m_bits, double r) {
  const double m = double_of(m_bits);
  if constexpr (Arithmetic::fused) {
    return Arithmetic::multiply_add(m, r, -1.0);
  } else {
    const double m_hi = double_of(m_bits & ~std::uint64_t{0x1ff});
    const double m_lo = m - m_hi;
    return (m_hi * r - 1.0) + m_lo * r;
  }
}

// log x = hi + lo, and z3 = RN(z RN(-z^2/2)), about -z^3/2, for the error
// bound.
struct FastLog {
  double hi;
  double lo;
  double z3;
};

// Each step's error is bounded in error_bounds.py under the name given
// beside it.
template <class Arithmetic>
KOLVAT_ALWAYS_INLINE FastLog log_fast(const LogArgument& a) {
  using A = Arithmetic;
  const LogCell& cell = log_cells[static_cast<unsigned>(a.cell)];
  const double z = reduced_argument<A>(a.m_bits, cell.r);  // exact, |z| <= 2^-8.41
  const double hz = -0.5 * z;                                 // exact
  const DoubleDouble n = A::two_product(z, hz);               // exact -z^2/2
  // -2 Q(z) by Estrin's scheme, n and n^2 in the place of z^2 and z^4
  // (the table's coefficients scaled for it): q_poly.
  const double n4 = n.hi * n.hi;
  const double e0 = A::multiply_add(log1p_tail[1], z, log1p_tail[0]);
  const double e1 = A::multiply_add(log1p_tail[3], z, log1p_tail[2]);
  const double e2 = A::multiply_add(log1p_tail[5], z, log1p_tail[4]);
  const double q = A::multiply_add(n4, e2, A::multiply_add(n.hi, e1, e0));
  const double z3 = z * n.hi;                                 // -z^3/2, rounded
  const DoubleDouble u = fast_two_sum(z, n.hi);               // exact: |z| >= z^2 / 2
  const double kd = a.k;
  const double big = kd * ln2_hi + cell.minus_log_r_hi;       // exact: multiples of 2^-42, < 2^11
  const DoubleDouble h = fast_two_sum(big, u.hi);             // exact: the cells' Fast2Sum condition
  const double w2 = A::multiply_add(kd, ln2_lo, cell.minus_log_r_lo);  // w2
  const double w3 = n.lo + w2;                                // w3
  const double w4 = h.lo + u.lo;                              // w4
  const double w5 = w3 + w4;                                  // w5
  const double lo = A::multiply_add(z3, q, w5);               // z3q, lo: two roundings
  // Normalised so that |lo| <= 2^-53 |hi|: exact, |h.hi| >= |z| / 2 > |lo|.
  const DoubleDouble r = fast_two_sum(h.hi, lo);
  return {r.hi, r.lo, z3};
}

}  // namespace kolvat::math::detail
