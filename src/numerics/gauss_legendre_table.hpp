#pragma once

namespace kolvat {

// cint: Gauss-Legendre abscissas X and weights W on [-1, 1], indexed (j, n)
// with n the order (1..20) and j the point (1..n), j running fastest.
// Only orders 1 to 10 and 20 are filled by quad(); every other entry stays 0.
struct Cint {
  static constexpr int max_order = 20;
  double X[max_order * max_order];
  double W[max_order * max_order];

  static constexpr int index(int j, int n) { return (n - 1) * max_order + (j - 1); }
  constexpr double x(int j, int n) const { return X[index(j, n)]; }
  constexpr double w(int j, int n) const { return W[index(j, n)]; }
};

}  // namespace kolvat
