/*
 * Dispatches on the integrand code and stores the chosen n-point integral in result.
 */
#include "numerics/quadrature.hpp"

#include "infiltration/wetting_front.hpp"

namespace kolvat {

void qgaus(ModelState& s, std::int32_t code, double a, double b, std::int32_t n, double& result) {
  switch (code) {
    case integrand_kr:
      result = integral_of_kr(s, a, b, n);
      return;
    case integrand_func:
      // Capturing s by reference lets func's writes reach the caller's state.
      result = gauss_legendre(s.cint, a, b, n, [&s](double t) { return func(s, t); });
      return;
    default:
      result = integral_of_theta(s, a, b, n);
      return;
  }
}

}  // namespace kolvat
