#pragma once
// pow and exp over arrays, a block of lanes at a time (or two, interleaved,
// where the policy asks for it: lanes_paired.hpp), for a lane policy L
// (double_double.hpp): the screening phase in every lane, then the scalar
// function's later phases for each lane that it leaves undecided or whose
// arguments are outside its range (pow's x not a positive normal double).
// The screening phase computes in each lane what it computes for one double,
// so the lanes it decides are the scalar function's results, bit for bit.
// Included by each path's translation unit (arrays_*.cpp), which compiles
// it for that path's instructions.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "numerics/bit_cast_double.hpp"
#include "numerics/double_double.hpp"
#include "numerics/lanes_paired.hpp"
#include "numerics/scalar_paths.hpp"
#include "numerics/screening_pow.hpp"

namespace kolvat::math::detail {

// What finishes a lane: the phases after the screening one (scalar_paths.cpp).
using PowFinish = double (*)(double, double);
using ExpFinish = double (*)(double);

// The lanes of `out` not set in `decided`, by the scalar phases, from the
// copies of the arguments made before the block's computation (`out` may
// be x or y): the copies free the argument registers for the computation.
// Of internal linkage: each path's unit has its own, compiled for its
// instructions.
namespace {

template <int Lanes>
[[gnu::noinline]] void finish_pow_lanes(double* out, unsigned decided, const double* xs,
                                        const double* ys, PowFinish finish) {
  for (int i = 0; i < Lanes; ++i) {
    if ((decided & (1u << i)) == 0) out[i] = finish(xs[i], ys[i]);
  }
}

template <int Lanes>
[[gnu::noinline]] void finish_exp_lanes(double* out, unsigned decided, const double* xs,
                                        ExpFinish finish) {
  for (int i = 0; i < Lanes; ++i) {
    if ((decided & (1u << i)) == 0) out[i] = finish(xs[i]);
  }
}

}  // namespace

// Whether the screening phase takes a lane (scalar_paths.hpp,
// double_double_pow_takes and double_double_exp_takes), by integer tests of
// the bits: no comparison of a NaN, which would raise invalid. YChecked
// false: y is known to be in range.
template <class L, bool YChecked>
KOLVAT_ALWAYS_INLINE typename L::Mask pow_lanes_taken(typename L::Bits x, typename L::Bits y) {
  const typename L::Mask x_taken = L::positive_normal(L::real(x));
  if constexpr (!YChecked) {
    return x_taken;
  } else {
    const typename L::Bits y_field = (y >> 52) & 0x7ffu;
    return L::both(x_taken,
                   L::below(y_field - double_double_pow_y_field_low,
                            double_double_pow_y_field_high - double_double_pow_y_field_low + 1));
  }
}

template <class L>
KOLVAT_ALWAYS_INLINE typename L::Mask exp_lanes_taken(typename L::Bits x) {
  return L::below(((x >> 52) & 0x7ffu) - double_double_exp_field_low, double_double_exp_fields);
}

// One block of L::lanes results. A lane outside the screening phase's range
// computes pow(1, 1) or exp(0) in its place, so that no step raises a flag
// the function would not (an overflow of y log x, an invalid inf - inf, an
// underflow of a tiny square), and is finished by the scalar phases.
template <class L, bool YChecked>
KOLVAT_ALWAYS_INLINE void pow_block(double* out, typename L::Real x, typename L::Real y,
                                    PowFinish finish) {
  constexpr unsigned all = (1u << L::lanes) - 1;
  double xs[L::lanes];
  double ys[L::lanes];
  L::store(xs, x);
  L::store(ys, y);
  const typename L::Mask takes = pow_lanes_taken<L, YChecked>(L::bits(x), L::bits(y));
  const typename L::Real xq = L::select(takes, x, 1.0);
  typename L::Real yq = y;
  if constexpr (YChecked) yq = L::select(takes, y, 1.0);
  const ScreeningResult<L> r = screening_pow<L>(L::bits(xq), yq);
  const unsigned decided = L::lane_bits(L::both(r.decided, takes));
  L::store(out, r.value);
  if (decided != all) [[unlikely]]
    finish_pow_lanes<L::lanes>(out, decided, xs, ys, finish);
}

template <class L>
KOLVAT_ALWAYS_INLINE void exp_block(double* out, typename L::Real x, ExpFinish finish) {
  constexpr unsigned all = (1u << L::lanes) - 1;
  double xs[L::lanes];
  L::store(xs, x);
  const typename L::Mask takes = exp_lanes_taken<L>(L::bits(x));
  const ScreeningResult<L> r = screening_exp<L>(L::select(takes, x, 0.0));
  const unsigned decided = L::lane_bits(L::both(r.decided, takes));
  L::store(out, r.value);
  if (decided != all) [[unlikely]]
    finish_exp_lanes<L::lanes>(out, decided, xs, finish);
}

// Whether the array loops take two blocks of L a step (PairedLanes<L>):
// where the policy says so (L::paired_blocks), its processor having the
// registers for two chains and a latency that one chain leaves idle.
template <class L>
constexpr bool pairs_blocks = requires {
  requires L::paired_blocks;
};

// The y lanes of the block at i: y[i] onwards, or the one y in every lane.
template <class L, int YStep>
KOLVAT_ALWAYS_INLINE typename L::Real y_lanes(const double* y, std::size_t i) {
  if constexpr (YStep == 0) {
    return L::splat(*y);
  } else {
    return L::load(y + i);
  }
}

// out[i] = pow(x[i], y[i * YStep]) for i < n: YStep 1 for an array of y,
// 0 for the same y everywhere, which is tested once (where the screening phase
// does not take it, no lane does). The tail is a block padded with copies
// of its first element.
template <class L, int YStep>
KOLVAT_ALWAYS_INLINE void pow_arrays(const double* x, const double* y, double* out, std::size_t n,
                                     PowFinish finish) {
  constexpr std::size_t w = L::lanes;
  constexpr bool y_checked = YStep != 0;
  if constexpr (!y_checked) {
    // double_double_pow_takes's test of y, written out: this header's code
    // is of internal linkage in each path's unit.
    const auto y_field =
        static_cast<unsigned>((__builtin_bit_cast(std::uint64_t, *y) >> 52) & 0x7ff);
    if (y_field - double_double_pow_y_field_low >
        static_cast<unsigned>(double_double_pow_y_field_high - double_double_pow_y_field_low))
        [[unlikely]] {
      const double same_y = *y;
      for (std::size_t i = 0; i < n; ++i) out[i] = finish(x[i], same_y);
      return;
    }
  }
  std::size_t i = 0;
  if constexpr (pairs_blocks<L>) {
    // Pairs of blocks, then at most one block: no second loop, whose
    // entry would set up the constants again.
    using P = PairedLanes<L>;
    for (; i + 2 * w <= n; i += 2 * w)
      pow_block<P, y_checked>(out + i, P::load(x + i), y_lanes<P, YStep>(y, i), finish);
    if (i + w <= n) {
      pow_block<L, y_checked>(out + i, L::load(x + i), y_lanes<L, YStep>(y, i), finish);
      i += w;
    }
  } else {
    for (; i + w <= n; i += w)
      pow_block<L, y_checked>(out + i, L::load(x + i), y_lanes<L, YStep>(y, i), finish);
  }
  if (i == n) return;
  double xs[w];
  double ys[w];
  double results[w];
  for (std::size_t j = 0; j < w; ++j) {
    const std::size_t k = i + j < n ? i + j : i;
    xs[j] = x[k];
    ys[j] = y[k * YStep];
  }
  pow_block<L, y_checked>(results, L::load(xs), L::load(ys), finish);
  for (std::size_t j = 0; i + j < n; ++j) out[i + j] = results[j];
}

// out[i] = exp(x[i]) for i < n.
template <class L>
KOLVAT_ALWAYS_INLINE void exp_arrays(const double* x, double* out, std::size_t n,
                                     ExpFinish finish) {
  constexpr std::size_t w = L::lanes;
  std::size_t i = 0;
  if constexpr (pairs_blocks<L>) {
    using P = PairedLanes<L>;
    for (; i + 2 * w <= n; i += 2 * w) exp_block<P>(out + i, P::load(x + i), finish);
    if (i + w <= n) {
      exp_block<L>(out + i, L::load(x + i), finish);
      i += w;
    }
  } else {
    for (; i + w <= n; i += w) exp_block<L>(out + i, L::load(x + i), finish);
  }
  if (i == n) return;
  double xs[w];
  double results[w];
  for (std::size_t j = 0; j < w; ++j) xs[j] = x[i + j < n ? i + j : i];
  exp_block<L>(results, L::load(xs), finish);
  for (std::size_t j = 0; i + j < n; ++j) out[i + j] = results[j];
}

}  // namespace kolvat::math::detail
