/*
 * Turns 20 samples of a function into a Legendre series, then answers point values and running
 * integrals from it. The caller samples at panel_nodes_on(a, b) and passes the values in that
 * order to the constructor, which does all the fitting once, with a matrix built at compile time.
 * Later queries only sum a stored series or return a stored number.
 */
#include "numerics/legendre_panel.hpp"

#include <cmath>

namespace kolvat {

namespace {

using Transform = std::array<std::array<double, panel_nodes>, panel_nodes>;

// transform[k][j] = (2k + 1) / 2 * w[j] * P_k(x[j]): the discrete Legendre
// transform of the 20-point rule, exact for polynomials of degree 19.
constexpr Transform legendre_transform() {
  const auto& rule = gauss_legendre_20;
  Transform t{};
  for (std::size_t j = 0; j < panel_nodes; ++j) {
    double previous = 1.0;
    double current = rule.x[j];
    t[0][j] = 0.5 * rule.w[j];
    t[1][j] = 1.5 * rule.w[j] * current;
    // For k = 1, next = (3x^2 - 1) / 2 = P_2, scaled by 5/2; the last pass, k = 18, fills row 19.
    for (std::size_t k = 1; k + 1 < panel_nodes; ++k) {
      const double next = (static_cast<double>(2 * k + 1) * rule.x[j] * current -
                           static_cast<double>(k) * previous) /
                          static_cast<double>(k + 1);
      t[k + 1][j] = (static_cast<double>(2 * k + 3) / 2.0) * rule.w[j] * next;
      previous = current;
      current = next;
    }
  }
  return t;
}

constexpr Transform transform = legendre_transform();

}  // namespace

PanelValues panel_nodes_on(double a, double b) {
  const double xm = 0.5 * (b + a);
  const double xr = 0.5 * (b - a);
  PanelValues x;
  for (std::size_t j = 0; j < panel_nodes; ++j) x[j] = gauss_legendre_20.x[j] * xr + xm;
  return x;
}

LegendrePanel::LegendrePanel(double a, double b, const PanelValues& values) : a_(a), b_(b) {
  for (std::size_t k = 0; k < panel_nodes; ++k) {
    double sum = 0.0;
    for (std::size_t j = 0; j < panel_nodes; ++j) sum = sum + transform[k][j] * values[j];
    series_[k] = sum;
  }
  // The integral of P_k from -1 is (P_{k+1} - P_{k-1}) / (2k + 1) for k >= 1,
  // and P_0 + P_1 for k = 0; halved widths turn [-1, 1] into [a, b].
  const double half_width = 0.5 * (b - a);
  primitive_.fill(0.0);
  primitive_[0] = series_[0];
  primitive_[1] = series_[0];
  // Each coefficient feeds both neighbours, so k = 19 writes primitive_[20], the extra entry. If
  // series_[1] = 3, share is 1: P_2 - P_0, zero at -1.
  for (std::size_t k = 1; k < panel_nodes; ++k) {
    const double share = series_[k] / static_cast<double>(2 * k + 1);
    primitive_[k + 1] = primitive_[k + 1] + share;
    primitive_[k - 1] = primitive_[k - 1] - share;
  }
  for (double& c : primitive_) c = c * half_width;
  double sum = 0.0;
  double absolute = 0.0;
  for (std::size_t j = 0; j < panel_nodes; ++j) {
    sum = sum + values[j] * gauss_legendre_20.w[j];
    absolute = absolute + std::abs(values[j]) * gauss_legendre_20.w[j];
  }
  integral_ = half_width * sum;
  absolute_integral_ = half_width * absolute;
  // A function even or odd about the midpoint has every other coefficient near zero, so the last
  // one alone could hide a poor fit.
  const double tail = std::abs(series_[panel_nodes - 1]) + std::abs(series_[panel_nodes - 2]) +
                      std::abs(series_[panel_nodes - 3]);
  error_estimate_ = 2.0 * (b - a) * tail;
}

double LegendrePanel::value(double x) const {
  return legendre_sum(series_, local(x));
}

double LegendrePanel::integral_to(double x) const {
  // At b this returns exactly integral(), not a re-summed series; when a == b, these two tests
  // keep local() from dividing by zero.
  if (x >= b_) return integral_;
  if (x <= a_) return 0.0;
  return legendre_sum(primitive_, local(x));
}

}  // namespace kolvat
