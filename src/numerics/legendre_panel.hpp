#pragma once
// One panel of a piecewise polynomial: the Legendre series of degree 19
// that interpolates a function at the 20 Gauss-Legendre nodes of [a, b],
// and the series of its antiderivative from a. Evaluating either takes
// arithmetic only (+, -, *, /), so a panel gives the same bits on every
// processor; its last coefficients say how well the series resolves the
// function, which is what an adaptive pass needs to decide whether to split.

#include <array>
#include <cstddef>

#include "numerics/gauss_legendre.hpp"

namespace kolvat {

inline constexpr std::size_t panel_nodes = gauss_legendre_20.x.size();
using PanelValues = std::array<double, panel_nodes>;

// The nodes of the rule mapped onto [a, b], from the a end.
PanelValues panel_nodes_on(double a, double b);

class LegendrePanel {
 public:
  // The panel of the function whose values at panel_nodes_on(a, b) are
  // `values`.
  LegendrePanel(double a, double b, const PanelValues& values);

  double a() const { return a_; }
  double b() const { return b_; }

  // The interpolating series at x in [a, b].
  double value(double x) const;
  // Its integral from a to x, for x in [a, b].
  double integral_to(double x) const;
  // Its integral over the whole panel (the Gauss-Legendre sum).
  double integral() const { return integral_; }
  // The integral of |f| over the panel by the rule: the scale of the
  // panel's errors.
  double absolute_integral() const { return absolute_integral_; }
  // An estimate of the largest error of integral_to on the panel: the panel's
  // width times the size of the last three coefficients, which bound the
  // interpolation error while the series converges.
  double error_estimate() const { return error_estimate_; }

 private:
  double local(double x) const { return ((x - a_) - (b_ - x)) / (b_ - a_); }

  double a_;
  double b_;
  std::array<double, panel_nodes> series_;         // the interpolant's coefficients
  std::array<double, panel_nodes + 1> primitive_;  // the antiderivative's, from -1
  double integral_;
  double absolute_integral_;
  double error_estimate_;
};

// The sum of c[k] P_k(t) for t in [-1, 1], by the three-term recurrence.
template <std::size_t N>
double legendre_sum(const std::array<double, N>& c, double t) {
  double previous = 1.0;
  double current = t;
  double sum = c[0] + c[1] * t;
  for (std::size_t k = 1; k + 1 < N; ++k) {
    const double next =
        (static_cast<double>(2 * k + 1) * t * current - static_cast<double>(k) * previous) /
        static_cast<double>(k + 1);
    sum = sum + c[k + 1] * next;
    previous = current;
    current = next;
  }
  return sum;
}

}  // namespace kolvat
