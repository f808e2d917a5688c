#pragma once
// pow and exp over arrays, a block of lanes at a time, for a lane policy L
// (double_double.hpp): the quick phase in every lane, then the scalar
// function's later phases for each lane that it leaves undecided or whose
// arguments are outside its range (pow's x not a positive normal double).
// The quick phase computes in each lane what it computes for one double,
// so the lanes it decides are the scalar function's results, bit for bit.
// Included by each path's translation unit (arrays_*.cpp), which compiles
// it for that path's instructions.

#include <cstddef>

#include "numerics/double_double.hpp"
#include "numerics/quick_pow.hpp"

namespace kolvat::math::detail {

// What finishes a lane: the phases after the quick one (fast_phases.cpp).
using PowFinish = double (*)(double, double);
using ExpFinish = double (*)(double);

// The lanes of `out` not set in `decided`, by the scalar phases: the
// arguments are taken from the registers, since `out` may be x or y.
template <class L>
[[gnu::noinline]] void finish_pow_lanes(double* out, unsigned decided, typename L::Real x,
                                        typename L::Real y, PowFinish finish) {
  double xs[L::lanes];
  double ys[L::lanes];
  L::store(xs, x);
  L::store(ys, y);
  for (int i = 0; i < L::lanes; ++i) {
    if ((decided & (1u << i)) == 0) out[i] = finish(xs[i], ys[i]);
  }
}

template <class L>
[[gnu::noinline]] void finish_exp_lanes(double* out, unsigned decided, typename L::Real x,
                                        ExpFinish finish) {
  double xs[L::lanes];
  L::store(xs, x);
  for (int i = 0; i < L::lanes; ++i) {
    if ((decided & (1u << i)) == 0) out[i] = finish(xs[i]);
  }
}

// One block of L::lanes results.
template <class L>
KOLVAT_ALWAYS_INLINE void pow_block(double* out, typename L::Real x, typename L::Real y,
                                    PowFinish finish) {
  const QuickResult<L> r = quick_pow<L>(L::bits(x), y);
  // A positive normal x, compared as a double: no mode changes a normal x.
  const typename L::Mask takes =
      L::both(L::at_least(x, 0x1p-1022), L::at_most(x, 0x1.fffffffffffffp1023));
  const unsigned decided = L::lane_bits(L::both(r.decided, takes));
  L::store(out, r.value);
  if (decided != (1u << L::lanes) - 1) [[unlikely]]
    finish_pow_lanes<L>(out, decided, x, y, finish);
}

template <class L>
KOLVAT_ALWAYS_INLINE void exp_block(double* out, typename L::Real x, ExpFinish finish) {
  const QuickResult<L> r = quick_exp<L>(x);
  const unsigned decided = L::lane_bits(r.decided);
  L::store(out, r.value);
  if (decided != (1u << L::lanes) - 1) [[unlikely]]
    finish_exp_lanes<L>(out, decided, x, finish);
}

// out[i] = pow(x[i], y[i * YStep]) for i < n: YStep 1 for an array of y,
// 0 for the same y everywhere. The tail is a block padded with copies of
// its first element.
template <class L, int YStep>
KOLVAT_ALWAYS_INLINE void pow_arrays(const double* x, const double* y, double* out, std::size_t n,
                                     PowFinish finish) {
  constexpr std::size_t w = L::lanes;
  const auto y_at = [y](std::size_t i) {
    if constexpr (YStep == 0) {
      return L::splat(*y);
    } else {
      return L::load(y + i);
    }
  };
  std::size_t i = 0;
  for (; i + w <= n; i += w) pow_block<L>(out + i, L::load(x + i), y_at(i), finish);
  if (i == n) return;
  double xs[w];
  double ys[w];
  double results[w];
  for (std::size_t j = 0; j < w; ++j) {
    const std::size_t k = i + j < n ? i + j : i;
    xs[j] = x[k];
    ys[j] = y[k * YStep];
  }
  pow_block<L>(results, L::load(xs), L::load(ys), finish);
  for (std::size_t j = 0; i + j < n; ++j) out[i + j] = results[j];
}

// out[i] = exp(x[i]) for i < n.
template <class L>
KOLVAT_ALWAYS_INLINE void exp_arrays(const double* x, double* out, std::size_t n,
                                     ExpFinish finish) {
  constexpr std::size_t w = L::lanes;
  std::size_t i = 0;
  for (; i + w <= n; i += w) exp_block<L>(out + i, L::load(x + i), finish);
  if (i == n) return;
  double xs[w];
  double results[w];
  for (std::size_t j = 0; j < w; ++j) xs[j] = x[i + j < n ? i + j : i];
  exp_block<L>(results, L::load(xs), finish);
  for (std::size_t j = 0; i + j < n; ++j) out[i + j] = results[j];
}

}  // namespace kolvat::math::detail
