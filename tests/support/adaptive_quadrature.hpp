#pragma once
// An adaptive Simpson quadrature (Kuncir 1962, with Richardson's correction),
// independent of the model's fixed 20-point rule: an oracle for its
// integrals.

#include <cmath>

namespace kolvat::testing {

namespace detail {
template <class F>
double simpson_step(const F& f, double a, double fa, double m, double fm, double b, double fb,
                    double whole, double tolerance, int depth) {
  const double left_m = 0.5 * (a + m);
  const double right_m = 0.5 * (m + b);
  const double f_left = f(left_m);
  const double f_right = f(right_m);
  const double left = (m - a) / 6.0 * (fa + 4.0 * f_left + fm);
  const double right = (b - m) / 6.0 * (fm + 4.0 * f_right + fb);
  const double delta = left + right - whole;
  // A value that is not finite ends the refinement: the result shows it.
  if (depth <= 0 || !std::isfinite(delta) || std::abs(delta) <= 15.0 * tolerance) {
    return left + right + delta / 15.0;
  }
  return simpson_step(f, a, fa, left_m, f_left, m, fm, left, 0.5 * tolerance, depth - 1) +
         simpson_step(f, m, fm, right_m, f_right, b, fb, right, 0.5 * tolerance, depth - 1);
}
}  // namespace detail

// The integral of f over [a, b] to an absolute tolerance.
template <class F>
double adaptive_simpson(const F& f, double a, double b, double tolerance) {
  const double m = 0.5 * (a + b);
  const double fa = f(a);
  const double fm = f(m);
  const double fb = f(b);
  const double whole = (b - a) / 6.0 * (fa + 4.0 * fm + fb);
  return detail::simpson_step(f, a, fa, m, fm, b, fb, whole, tolerance, 60);
}

}  // namespace kolvat::testing
