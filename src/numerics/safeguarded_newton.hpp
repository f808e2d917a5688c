#pragma once
// The safeguarded Newton-Raphson search behind nrsol1, over any equation
// `evaluate(x, f, df)`. Newton steps, with a bisection step whenever the
// Newton step would leave the bracket or would not halve the step before
// last. It converges on the step size alone.

#include <cmath>
#include <cstdint>

#include "textio/console.hpp"
#include "textio/fixed_layout.hpp"
#include "textio/free_form_writer.hpp"
#include "textio/layouts.hpp"
#include "textio/run_end.hpp"
#include "textio/stop_pause.hpp"

namespace kolvat {

// Absolute bound on the step: the single-precision number nearest 1.0e-8.
inline constexpr double root_accuracy = 9.99999993922529e-09;
inline constexpr std::int32_t root_iteration_limit = 350;
inline constexpr double root_halving = 0.5;
// Exit status of a run whose root search did not converge.
inline constexpr int nonconvergence_status = 1;

// Searches [x1, x2] (either order) for a root of the equation, writing every
// new estimate into `root` at once. The ends and the incoming root are read
// before the first write to root, so one variable may serve as x1 and root.
// Ends of one sign: report and pause, then search all the same. No
// convergence after the last iteration: report and end the run (RunEnd{1}).
template <class Equation>
void safeguarded_newton(Console& console, const double& x1_in, const double& x2_in, double& root,
                        Equation&& evaluate) {
  const double x1 = x1_in;
  const double x2 = x2_in;
  const double incoming_root = root;

  double fl;
  double fh;
  double df;
  evaluate(x1, fl, df);
  evaluate(x2, fh, df);
  if ((fl > 0.0 && fh > 0.0) || (fl < 0.0 && fh < 0.0)) {
    write_free_form(console, {x1, x2, incoming_root});
    pause(console, "root must be bracketed in NRSOL1");
  }
  if (fl == 0.0) {
    root = x1;
    return;
  }
  if (fh == 0.0) {
    root = x2;
    return;
  }

  // lo follows the negative side, whatever the order of the ends; a NaN at
  // x1 counts as positive.
  double lo = x2;
  double hi = x1;
  if (fl < 0.0) {
    lo = x1;
    hi = x2;
  }
  double x = root_halving * (x1 + x2);
  double dxold = std::abs(x2 - x1);
  double dx = dxold;
  root = x;
  double f;
  evaluate(x, f, df);

  for (std::int32_t j = 1; j <= root_iteration_limit; ++j) {
    // Both tests are false when a NaN enters them; df = 0 makes the first
    // product f * f >= 0, so a Newton step never divides by zero.
    const bool bisect = ((x - hi) * df - f) * ((x - lo) * df - f) >= 0.0 ||
                        std::abs(2.0 * f) > std::abs(dxold * df);
    if (bisect) {
      dxold = dx;
      dx = root_halving * (hi - lo);
      x = lo + dx;
      root = x;
      if (x == lo) return;
    } else {
      dxold = dx;
      dx = f / df;
      const double previous = x;
      x = x - dx;
      root = x;
      if (x == previous) return;
    }
    if (std::abs(dx) < root_accuracy) return;
    evaluate(x, f, df);
    if (f < 0.0) {
      lo = x;
    } else {
      hi = x;
    }
  }

  write_fixed(console, layouts::nonconvergence, {root_iteration_limit, std::abs(dx)});
  console.flush();
  throw RunEnd{nonconvergence_status};
}

}  // namespace kolvat
