#pragma once
// Gauss-Legendre rules on [-1, 1] as constexpr data, and the one loop that
// integrates with them.

#include <array>
#include <cstddef>

namespace kolvat {

// The nodes and weights of the n-point rule, lowest abscissa first.
template <std::size_t N>
struct GaussLegendreRule {
  std::array<double, N> x;
  std::array<double, N> w;
};

namespace detail {

// A rule from its points j = 1 .. ceil(n/2), lowest abscissa first; the
// rest mirror them (x(n + 1 - j) = -x(j), same weight). The middle point
// of an odd order is its own mirror and stays exactly 0.
template <std::size_t N>
constexpr GaussLegendreRule<N> mirrored(const std::array<double, (N + 1) / 2>& x,
                                        const std::array<double, (N + 1) / 2>& w) {
  GaussLegendreRule<N> rule{};
  for (std::size_t j = 0; j < (N + 1) / 2; ++j) {
    rule.x[j] = x[j];
    rule.w[j] = w[j];
    rule.x[N - 1 - j] = -x[j];
    rule.w[N - 1 - j] = w[j];
  }
  if constexpr (N % 2 == 1) rule.x[N / 2] = x[N / 2];
  return rule;
}

}  // namespace detail

// The precision of each order is that of its published constants; the
// 20-point rule, the one every integral of the model uses, holds the
// nearest doubles.
inline constexpr auto gauss_legendre_1 = detail::mirrored<1>({0.0}, {2.0});
inline constexpr auto gauss_legendre_2 = detail::mirrored<2>({-0.5773502691896258}, {1.0});
inline constexpr auto gauss_legendre_3 =
    detail::mirrored<3>({-0.7745966692414834, 0.0}, {0.5555555555555556, 0.8888888888888888});
inline constexpr auto gauss_legendre_4 =
    detail::mirrored<4>({-0.8611363116, -0.3399810436}, {0.3478548451, 0.6521451549});
inline constexpr auto gauss_legendre_5 =
    detail::mirrored<5>({-0.906179845938664, -0.538469310105683, 0.0},
                        {0.236926885056189, 0.478628670499366, 0.568888888888889});
inline constexpr auto gauss_legendre_6 =
    detail::mirrored<6>({-0.932469514203152, -0.661209386466265, -0.238619186083197},
                        {0.171324492379170, 0.360761573048139, 0.467913934572691});
inline constexpr auto gauss_legendre_7 = detail::mirrored<7>(
    {-0.949107912342759, -0.741531185599394, -0.405845151377397, 0.0},
    {0.129484966168870, 0.279705391489277, 0.381830050505119, 0.417959183673469});
inline constexpr auto gauss_legendre_8 = detail::mirrored<8>(
    {-0.960289856497536, -0.796666477413627, -0.525532409916329, -0.183434642495650},
    {0.101228536290376, 0.222381034453374, 0.313706645877887, 0.362683783378362});
inline constexpr auto gauss_legendre_9 = detail::mirrored<9>(
    {-0.968160239507626, -0.836031107326636, -0.613371432700590, -0.324253423403809, 0.0},
    {0.081274388361574, 0.180648160694857, 0.260610696402935, 0.312347077040003,
     0.330239355001260});
inline constexpr auto gauss_legendre_10 = detail::mirrored<10>(
    {-0.973906528517172, -0.865063366688985, -0.679409568299024, -0.433395394129247,
     -0.148874338981631},
    {0.066671344308688, 0.149451349150581, 0.219086362515982, 0.269266719309996,
     0.295524224714753});
inline constexpr auto gauss_legendre_20 = detail::mirrored<20>(
    {-0.9931285991850949, -0.9639719272779138, -0.912234428251326, -0.8391169718222188,
     -0.7463319064601508, -0.636053680726515, -0.5108670019508271, -0.37370608871541955,
     -0.22778585114164507, -0.07652652113349734},
    {0.017614007139152118, 0.04060142980038694, 0.06267204833410907, 0.08327674157670475,
     0.10193011981724044, 0.11819453196151841, 0.13168863844917664, 0.14209610931838204,
     0.14917298647260374, 0.15275338713072584});

// The rule applied to f on [a, b], nodes visited from the a end to the b
// end. The summation order is part of the results: keep it.
template <std::size_t N, class Integrand>
constexpr double integrate(const GaussLegendreRule<N>& rule, Integrand&& f, double a, double b) {
  const double xm = 0.5 * (b + a);
  const double xr = 0.5 * (b - a);
  double sum = 0.0;
  for (std::size_t j = 0; j < N; ++j) {
    const double t = rule.x[j] * xr + xm;
    sum = sum + f(t) * rule.w[j];
  }
  return xr * sum;
}

// Every integral of the model: the 20-point rule.
template <class Integrand>
constexpr double integrate(Integrand&& f, double a, double b) {
  return integrate(gauss_legendre_20, f, a, b);
}

}  // namespace kolvat
