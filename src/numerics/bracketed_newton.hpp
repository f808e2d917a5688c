#pragma once
// The root of an increasing function on a bracket, to full precision:
// Newton steps with the function's exact derivative, each kept inside the
// bracket that the signs so far leave (a bisection where a step would leave
// it), until the bracket holds no double between its ends or a step no
// longer moves the estimate.

#include <cmath>

namespace kolvat {

struct ValueAndSlope {
  double value;
  double slope;
};

// `f(x)` gives a ValueAndSlope; f(lo) <= 0 <= f(hi) is the caller's to
// ensure (an increasing function of the model).
template <class Function>
double bracketed_newton(Function&& f, double lo, double hi, double guess) {
  constexpr int max_steps = 200;
  double x = (guess > lo && guess < hi) ? guess : 0.5 * (lo + hi);
  for (int step = 0; step < max_steps; ++step) {
    const ValueAndSlope v = f(x);
    if (v.value == 0.0) return x;
    if (v.value < 0.0) {
      lo = x;
    } else {
      hi = x;
    }
    const double mid = 0.5 * (lo + hi);
    if (!(mid > lo && mid < hi)) return std::abs(f(lo).value) <= std::abs(f(hi).value) ? lo : hi;
    double next = x - v.value / v.slope;
    if (!(next > lo && next < hi)) next = mid;
    if (next == x) return x;
    x = next;
  }
  return x;
}

}  // namespace kolvat
