#pragma once
// Two blocks of a vector lane policy L as one policy of twice the lanes
// (double_double.hpp): every operation is L's, applied to the first block
// and then to the second. The kernels written over a lane policy then
// interleave two independent dependency chains, so that the processor has
// the second block's work to do while the first waits on a latency. Each
// lane still computes exactly what L's lane computes, so the results are
// L's bit for bit. Of internal linkage, like the policies it pairs.

#include <cstdint>

#include "numerics/double_double.hpp"

namespace kolvat::math::detail {
namespace {

// Two vectors of L: lanes 0 .. L::lanes - 1 in `first`. The members are
// mutable so that a const local of this type is not a read-only object:
// GCC 12 keeps such an aggregate in memory rather than splitting it into
// registers, and the kernels' every `const Real` would go through the stack.
template <class V>
struct TwoBlocks {
  mutable V first;
  mutable V second;
};

template <class T>
inline constexpr bool is_two_blocks = false;
template <class V>
inline constexpr bool is_two_blocks<TwoBlocks<V>> = true;

// Block `i` of an operand: a scalar stands for itself in both.
template <int i, class T>
KOLVAT_ALWAYS_INLINE auto block_of(T x) {
  if constexpr (!is_two_blocks<T>) {
    return x;
  } else if constexpr (i == 0) {
    return x.first;
  } else {
    return x.second;
  }
}

// The vector types' operators, block by block; one operand may be a scalar.
#define KOLVAT_TWO_BLOCKS_OPERATOR(op)                                                             \
  template <class A, class B>                                                                      \
  requires(is_two_blocks<A> || is_two_blocks<B>) KOLVAT_ALWAYS_INLINE auto operator op(A a, B b) { \
    using Block = decltype(block_of<0>(a) op block_of<0>(b));                                      \
    return TwoBlocks<Block>{block_of<0>(a) op block_of<0>(b), block_of<1>(a) op block_of<1>(b)};   \
  }
KOLVAT_TWO_BLOCKS_OPERATOR(+)
KOLVAT_TWO_BLOCKS_OPERATOR(-)
KOLVAT_TWO_BLOCKS_OPERATOR(*)
KOLVAT_TWO_BLOCKS_OPERATOR(&)
KOLVAT_TWO_BLOCKS_OPERATOR(|)
KOLVAT_TWO_BLOCKS_OPERATOR(^)
KOLVAT_TWO_BLOCKS_OPERATOR(<<)
KOLVAT_TWO_BLOCKS_OPERATOR(>>)
#undef KOLVAT_TWO_BLOCKS_OPERATOR

template <class V>
KOLVAT_ALWAYS_INLINE TwoBlocks<V> operator-(TwoBlocks<V> a) {
  return {-a.first, -a.second};
}
template <class V>
KOLVAT_ALWAYS_INLINE TwoBlocks<V> operator~(TwoBlocks<V> a) {
  return {~a.first, ~a.second};
}

template <class L>
struct PairedLanes {
  using Real = TwoBlocks<typename L::Real>;
  using Bits = TwoBlocks<typename L::Bits>;
  using Mask = TwoBlocks<typename L::Mask>;
  static constexpr int lanes = 2 * L::lanes;
  static constexpr bool fused = L::fused;

  KOLVAT_ALWAYS_INLINE static Real splat(double x) { return {L::splat(x), L::splat(x)}; }
  KOLVAT_ALWAYS_INLINE static Real splat(Real x) { return x; }
  KOLVAT_ALWAYS_INLINE static Bits bits(Real x) { return {L::bits(x.first), L::bits(x.second)}; }
  KOLVAT_ALWAYS_INLINE static Real real(Bits b) { return {L::real(b.first), L::real(b.second)}; }
  KOLVAT_ALWAYS_INLINE static Real magnitude(Real x) {
    return {L::magnitude(x.first), L::magnitude(x.second)};
  }
  KOLVAT_ALWAYS_INLINE static Real top_bits(Bits b) {
    return {L::top_bits(b.first), L::top_bits(b.second)};
  }
  KOLVAT_ALWAYS_INLINE static Mask equal(Real a, Real b) {
    return {L::equal(a.first, b.first), L::equal(a.second, b.second)};
  }
  KOLVAT_ALWAYS_INLINE static Mask at_most(Real a, double b) {
    return {L::at_most(a.first, b), L::at_most(a.second, b)};
  }
  KOLVAT_ALWAYS_INLINE static Mask both(Mask a, Mask b) {
    return {L::both(a.first, b.first), L::both(a.second, b.second)};
  }
  KOLVAT_ALWAYS_INLINE static Mask below(Bits a, std::uint64_t b) {
    return {L::below(a.first, b), L::below(a.second, b)};
  }
  KOLVAT_ALWAYS_INLINE static Mask positive_normal(Real x) {
    return {L::positive_normal(x.first), L::positive_normal(x.second)};
  }
  KOLVAT_ALWAYS_INLINE static Real select(Mask m, Real a, double b) {
    return {L::select(m.first, a.first, b), L::select(m.second, a.second, b)};
  }
  KOLVAT_ALWAYS_INLINE static Real lookup(const double* table, Bits index) {
    return {L::lookup(table, index.first), L::lookup(table, index.second)};
  }
  // Bit i set when lane i of the mask is: the second block's above the first's.
  KOLVAT_ALWAYS_INLINE static unsigned lane_bits(Mask m) {
    return L::lane_bits(m.first) | (L::lane_bits(m.second) << L::lanes);
  }
  KOLVAT_ALWAYS_INLINE static DoubleDouble<Real> two_product(Real a, Real b) {
    const DoubleDouble<typename L::Real> p = L::two_product(a.first, b.first);
    const DoubleDouble<typename L::Real> q = L::two_product(a.second, b.second);
    return {{p.hi, q.hi}, {p.lo, q.lo}};
  }
  template <class A, class B, class C>
  KOLVAT_ALWAYS_INLINE static Real multiply_add(A a, B b, C c) {
    return {L::multiply_add(block_of<0>(a), block_of<0>(b), block_of<0>(c)),
            L::multiply_add(block_of<1>(a), block_of<1>(b), block_of<1>(c))};
  }
  KOLVAT_ALWAYS_INLINE static Real load(const double* p) {
    return {L::load(p), L::load(p + L::lanes)};
  }
  KOLVAT_ALWAYS_INLINE static void store(double* p, Real v) {
    L::store(p, v.first);
    L::store(p + L::lanes, v.second);
  }
};

}  // namespace
}  // namespace kolvat::math::detail
