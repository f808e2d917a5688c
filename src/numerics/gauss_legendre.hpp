#pragma once
// The Gauss-Legendre table and the one loop that integrates with it.

#include <cstdint>
#include <stdexcept>

#include "driver/model_state.hpp"

namespace kolvat {

// Fills s.cint with the rules of order 1 to 10 and 20; writes nothing else.
void quad(ModelState& s);

// The n-point rule of `cint` applied to f on [a, b], nodes visited from the
// a end to the b end. The summation order is part of the results: keep it.
// An order the table does not hold (above 20) is a programming error.
template <class Integrand>
inline double gauss_legendre(const Cint& cint, double a, double b, std::int32_t n, Integrand&& f) {
  const double xm = 0.5 * (b + a);
  const double xr = 0.5 * (b - a);
  if (n <= 0) return xr * 0.0;
  if (n > Cint::max_order) throw std::out_of_range("Gauss-Legendre order above 20");
  const double* X = &cint.X[Cint::index(1, n)];
  const double* W = &cint.W[Cint::index(1, n)];
  double sum = 0.0;
  for (std::int32_t j = 0; j < n; ++j) {
    const double t = X[j] * xr + xm;
    sum = sum + f(t) * W[j];
  }
  return xr * sum;
}

}  // namespace kolvat
