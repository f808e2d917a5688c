// The Gauss-Legendre rules and the integration over them, checked against
// what makes a rule a Gauss-Legendre rule rather than against its own
// constants: nodes at the roots of P_n, the weights that belong to them,
// exactness up to degree 2n - 1, and the first degree the rule misses.
#include "numerics/gauss_legendre.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace kolvat {
namespace {

// How closely the constants hold the exact rule: nearest doubles.
double precision(std::size_t) {
  return 2e-16;
}

// Calls check(rule) for every rule the library offers.
template <class Check>
void for_each_rule(Check check) {
  check(gauss_legendre_20);
}

TEST(GaussLegendreRules, AscendingAndSymmetric) {
  for_each_rule([]<std::size_t N>(const GaussLegendreRule<N>& rule) {
    for (std::size_t j = 0; j < N; ++j) {
      EXPECT_EQ(rule.x[N - 1 - j], -rule.x[j]) << N << ' ' << j;
      EXPECT_EQ(rule.w[N - 1 - j], rule.w[j]) << N << ' ' << j;
      if (j > 0) {
        EXPECT_LT(rule.x[j - 1], rule.x[j]) << N << ' ' << j;
      }
    }
  });
}

// Roots of P_n and weights 2 / ((1 - x^2) P_n'(x)^2), from the recurrence.
TEST(GaussLegendreRules, NodesAreLegendreRootsWithTheirWeights) {
  for_each_rule([]<std::size_t N>(const GaussLegendreRule<N>& rule) {
    const int n = static_cast<int>(N);
    double weight_sum = 0.0;
    for (std::size_t j = 0; j < N; ++j) {
      const double x = rule.x[j];
      double p_prev = 1.0;
      double p = x;
      for (int k = 2; k <= n; ++k) {
        const double next = ((2 * k - 1) * x * p - (k - 1) * p_prev) / k;
        p_prev = p;
        p = next;
      }
      const double dp = n == 1 ? 1.0 : n * (x * p - p_prev) / (x * x - 1.0);
      EXPECT_LE(std::abs(p / dp), precision(N)) << N << ' ' << j;
      const double w = 2.0 / ((1.0 - x * x) * dp * dp);
      EXPECT_NEAR(rule.w[j], w, 1e3 * precision(N) * w) << N << ' ' << j;
      weight_sum += rule.w[j];
    }
    EXPECT_NEAR(weight_sum, 2.0, n * precision(N) + 4e-16) << N;
  });
}

TEST(GaussLegendreRules, IntegratePolynomialsUpToDegreeTwoNMinusOneExactly) {
  for_each_rule([]<std::size_t N>(const GaussLegendreRule<N>& rule) {
    const double tolerance = 4 * static_cast<double>(N) * precision(N) + 1e-15;
    for (int k = 0; k <= 2 * static_cast<int>(N) - 1; ++k) {
      const auto monomial = [k](double t) { return std::pow(t, k); };
      const double symmetric = k % 2 == 0 ? 2.0 / (k + 1) : 0.0;
      EXPECT_NEAR(integrate(rule, monomial, -1.0, 1.0), symmetric, tolerance) << N << ' ' << k;
      const double upper = std::pow(2.0, k + 1) / (k + 1);  // on [0, 2]
      EXPECT_NEAR(integrate(rule, monomial, 0.0, 2.0), upper, tolerance * upper) << N << ' ' << k;
    }
  });
}

TEST(GaussLegendreRules, DegreeFortyIsTheFirstTheTwentyPointRuleMisses) {
  // Error of the n-point rule on t^2n over [-1, 1]: 2^(2n+1) (n!)^4 / ((2n+1) ((2n)!)^2).
  const double expected_error = 2.822632233382349e-12;
  const double error = 2.0 / 41.0 - integrate([](double t) { return std::pow(t, 40); }, -1.0, 1.0);
  EXPECT_NEAR(error, expected_error, 1e-15);
}

// The nodes are visited from the a end to the b end, whichever is larger:
// the order of the sum is part of every result.
TEST(Integrate, VisitsTheNodesFromTheFirstEndToTheSecond) {
  for (const auto& [a, b] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}}) {
    std::vector<double> nodes;
    integrate(
        [&nodes](double t) {
          nodes.push_back(t);
          return 1.0;
        },
        a, b);
    ASSERT_EQ(nodes.size(), 20u);
    const double xm = 0.5 * (b + a);
    const double xr = 0.5 * (b - a);
    for (std::size_t j = 0; j < nodes.size(); ++j) {
      EXPECT_EQ(nodes[j], gauss_legendre_20.x[j] * xr + xm) << a << ' ' << j;
    }
  }
}

TEST(Integrate, EmptyAndReversedIntervals) {
  const auto f = [](double t) { return std::exp(t) + 1.0 / (1.0 + t * t); };
  EXPECT_EQ(integrate(f, 0.7, 0.7), 0.0);
  const double forward = integrate(f, 0.3, 1.1);
  EXPECT_NEAR(integrate(f, 1.1, 0.3), -forward, 4e-15 * std::abs(forward));
  EXPECT_NEAR(forward, std::exp(1.1) - std::exp(0.3) + std::atan(1.1) - std::atan(0.3), 1e-14);
}

// A rule needs nothing filled at run time: it integrates in a constant
// expression.
static_assert(integrate([](double t) { return t * t * t + 1.0; }, -1.0, 1.0) > 1.999999);

}  // namespace
}  // namespace kolvat
