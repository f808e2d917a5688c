#pragma once
// The double-precision phases' logarithm: log x as a double-double within
// C3 |z|^3 + A |log x| of log x (error_bounds.py, log_error_terms, gives C3
// and A), for every positive normal x given as x = 2^k m, z the reduced
// argument. Written over a lane policy (double_double.hpp).

#include <cstdint>

#include "numerics/double_double.hpp"
#include "numerics/elementary_tables.hpp"

namespace kolvat::math::detail {

// x = 2^k m with m in [0x1.698p-1, 0x1.698p+0) and the table cell of m.
template <class Real = double, class Bits = std::uint64_t>
struct LogArgument {
  Real k;  // an integer
  Bits cell;
  Bits m_bits;
};

// For the bits of a positive normal double: integer operations only, so
// that no floating-point mode changes them.
template <class L = ScalarLanes>
KOLVAT_ALWAYS_INLINE LogArgument<typename L::Real, typename L::Bits> log_argument(
    typename L::Bits x_bits) {
  using Bits = typename L::Bits;
  const Bits t = x_bits - log_offset_bits;
  const Bits cell = (t >> (52 - log_index_bits)) & ((1u << log_index_bits) - 1);
  return {L::top_bits(t), cell, x_bits - (t & 0xfff0000000000000u)};
}

// z = m r - 1, exact: r has at most 10 significant bits
// (log_reciprocal_bits) and the table's cells keep |z| small enough for z
// to be a double (table_design.py). With a fused multiply-add it is one
// rounding of an exact value; without, m is split into m_hi of 43
// significant bits and m_lo of at most 10, so that m_hi r and m_lo r are
// exact, m_hi r - 1 is exact (Sterbenz), and their sum is the double z.
template <class L>
KOLVAT_ALWAYS_INLINE typename L::Real reduced_argument(typename L::Bits m_bits,
                                                       typename L::Real r) {
  using Real = typename L::Real;
  const Real m = L::real(m_bits);
  if constexpr (L::fused) {
    return L::multiply_add(m, r, -1.0);
  } else {
    const Real m_hi = L::real(m_bits & ~((std::uint64_t{1} << log_reciprocal_bits) - 1));
    const Real m_lo = m - m_hi;
    return (m_hi * r - 1.0) + m_lo * r;
  }
}

// log x = hi + lo, and z3 = RN(z RN(-z^2/2)), about -z^3/2, for the error
// bound.
template <class Real = double>
struct DoubleDoubleLog {
  Real hi;
  Real lo;
  Real z3;
};

// Each step's error is bounded in error_bounds.py under the name given
// beside it.
template <class L>
KOLVAT_ALWAYS_INLINE DoubleDoubleLog<typename L::Real> double_double_log(
    const LogArgument<typename L::Real, typename L::Bits>& a) {
  using Real = typename L::Real;
  const Real r = L::lookup(log_table.reciprocal, a.cell);
  const Real z = reduced_argument<L>(a.m_bits, r);            // exact, |z| <= 2^-8.55
  const Real hz = -0.5 * z;                                   // exact
  const Real n = z * hz;                                      // -z^2/2, rounded
  // -2 Q(z) by Horner's scheme (the table's coefficients scaled by -2):
  // q_poly. Each step's constant is an operand of its multiply-add.
  Real q = L::multiply_add(log1p_tail[5], z, log1p_tail[4]);
  q = L::multiply_add(q, z, log1p_tail[3]);
  q = L::multiply_add(q, z, log1p_tail[2]);
  q = L::multiply_add(q, z, log1p_tail[1]);
  q = L::multiply_add(q, z, log1p_tail[0]);
  const Real z3 = z * n;                                      // -z^3/2, rounded
  // v + rho = z - z^2/2, v = RN(z - z^2/2), rho rounded: rho. v is within
  // a factor 2 of z and |z| >= z^2 / 2.
  const DoubleDouble<Real> zq = add_product<L>(z, hz);
  const Real v = zq.hi;
  const Real rho = zq.lo;
  // exact: multiples of 2^-42, below 2^11
  const Real big = L::multiply_add(a.k, ln2_hi, L::lookup(log_table.minus_log_r_hi, a.cell));
  const DoubleDouble<Real> h = fast_two_sum(big, v);          // exact: the cells' Fast2Sum condition
  const Real w2 = L::multiply_add(a.k, ln2_lo, L::lookup(log_table.minus_log_r_lo, a.cell));
  const Real w4 = h.lo + rho;                                 // w4
  const Real w5 = w2 + w4;                                    // w5
  const Real lo = L::multiply_add(z3, q, w5);                 // z3q, lo: two roundings
  // Normalised so that |lo| <= 2^-53 |hi|: exact, |h.hi| >= |z| / 2 > |lo|.
  const DoubleDouble<Real> r2 = fast_two_sum(h.hi, lo);
  return {r2.hi, r2.lo, z3};
}

}  // namespace kolvat::math::detail
