#pragma once
// Gauss-Legendre rules on [-1, 1] as constexpr data, and the one loop that
// integrates with them.

#include <array>
#include <cstddef>
#include <type_traits>

namespace kolvat {

// The nodes and weights of the n-point rule, lowest abscissa first.
template <std::size_t N>
struct GaussLegendreRule {
  std::array<double, N> x;
  std::array<double, N> w;
};

namespace detail {

// A rule of even order from its points j = 1 .. n/2, lowest abscissa
// first; the rest mirror them (x(n + 1 - j) = -x(j), same weight).
template <std::size_t N>
constexpr GaussLegendreRule<N> mirrored(const std::array<double, N / 2>& x,
                                        const std::array<double, N / 2>& w) {
  static_assert(N % 2 == 0);
  GaussLegendreRule<N> rule{};
  for (std::size_t j = 0; j < N / 2; ++j) {
    rule.x[j] = x[j];
    rule.w[j] = w[j];
    rule.x[N - 1 - j] = -x[j];
    rule.w[N - 1 - j] = w[j];
  }
  return rule;
}

}  // namespace detail

// The 20-point rule, the one every integral of the model uses: nearest
// doubles of its nodes and weights.
inline constexpr auto gauss_legendre_20 = detail::mirrored<20>(
    {-0.9931285991850949, -0.9639719272779138, -0.912234428251326, -0.8391169718222188,
     -0.7463319064601508, -0.636053680726515, -0.5108670019508271, -0.37370608871541955,
     -0.22778585114164507, -0.07652652113349734},
    {0.017614007139152118, 0.04060142980038694, 0.06267204833410907, 0.08327674157670475,
     0.10193011981724044, 0.11819453196151841, 0.13168863844917664, 0.14209610931838204,
     0.14917298647260374, 0.15275338713072584});

// An integrand that evaluates all the nodes of a rule in one call,
// `f.at_nodes(t, values)`, giving each node the value f(t) would give it.
// It does so stage by stage across the nodes, so that the costly library
// calls of one stage do not wait for one another's results.
template <class Integrand, std::size_t N>
concept NodeStagedIntegrand = requires(const Integrand& f, const std::array<double, N>& t,
                                       std::array<double, N>& values) {
  f.at_nodes(t, values);
};

// The rule applied to f on [a, b], nodes taken from the a end to the b end.
// The summation order is part of the results: keep it. Each node's value
// depends on its node alone, so they may all be computed before the sum.
template <std::size_t N, class Integrand>
constexpr double integrate(const GaussLegendreRule<N>& rule, Integrand&& f, double a, double b) {
  const double xm = 0.5 * (b + a);
  const double xr = 0.5 * (b - a);
  double sum = 0.0;
  if constexpr (NodeStagedIntegrand<std::remove_cvref_t<Integrand>, N>) {
    std::array<double, N> t;
    for (std::size_t j = 0; j < N; ++j) t[j] = rule.x[j] * xr + xm;
    std::array<double, N> values;
    f.at_nodes(t, values);
    for (std::size_t j = 0; j < N; ++j) sum = sum + values[j] * rule.w[j];
  } else {
    for (std::size_t j = 0; j < N; ++j) {
      const double t = rule.x[j] * xr + xm;
      sum = sum + f(t) * rule.w[j];
    }
  }
  return xr * sum;
}

// Every integral of the model: the 20-point rule.
template <class Integrand>
constexpr double integrate(Integrand&& f, double a, double b) {
  return integrate(gauss_legendre_20, f, a, b);
}

}  // namespace kolvat
