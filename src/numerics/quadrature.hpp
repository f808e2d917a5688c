#pragma once
// qgaus: Gauss-Legendre integrals of the model's integrands, chosen by code.
//
// Integrand 2 (func) holds an integral of integrand 1, so the soil integrals
// are inline here for func to use, and qgaus itself, which needs func, lives
// in quadrature.cpp next to the code-2 loop.

#include <cstdint>

#include "driver/model_state.hpp"
#include "numerics/gauss_legendre.hpp"
#include "soil/relative_conductivity.hpp"
#include "soil/retention_curve.hpp"

namespace kolvat {

// Integrand codes of qgaus; every code other than 1 and 2 means theta.
inline constexpr std::int32_t integrand_kr = 1;
inline constexpr std::int32_t integrand_func = 2;
inline constexpr std::int32_t integrand_theta = 3;

// The order every integral of the model uses.
inline constexpr std::int32_t model_order = 20;

// Integral of Kr(t) = vkuns(t, iswcc, ikuns) from a to b (integrand 1). The
// curve is chosen once, so the loop holds nothing but its formula.
inline double integral_of_kr(const ModelState& s, double a, double b, std::int32_t n) {
  return with_conductivity_curve(s, s.wtga2.iswcc, s.wtga2.ikuns, [&s, a, b, n](const auto& kr) {
    return gauss_legendre(s.cint, a, b, n, kr);
  });
}

// Integral of theta(t) = swcc(t, iswcc) from a to b (integrand 3).
inline double integral_of_theta(const ModelState& s, double a, double b, std::int32_t n) {
  return with_retention_curve(s, s.wtga2.iswcc, [&s, a, b, n](const auto& theta) {
    return gauss_legendre(s.cint, a, b, n, theta);
  });
}

// The n-point integral from a to b of integrand `code` (1 Kr, 2 func, any
// other theta) into `result`. Its one side effect: integrand 2 writes finf
// at each node, so finf ends at the value of the node nearest b.
void qgaus(ModelState& s, std::int32_t code, double a, double b, std::int32_t n, double& result);

}  // namespace kolvat
