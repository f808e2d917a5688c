#include "numerics/gauss_legendre.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kolvat {
namespace {

constexpr int filled_orders[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20};

// How closely each order's constants hold the exact rule: order 4 has ten
// decimals, orders 5 to 10 fifteen, the others are (nearly) nearest doubles.
double precision(int n) {
  if (n == 4) return 6e-11;
  if (n >= 5 && n <= 10) return 8e-16;
  return 2e-16;
}

class GaussLegendreTable : public ::testing::Test {
 protected:
  void SetUp() override { quad(s_); }
  const Cint& cint() const { return s_.cint; }
  ModelState s_;
};

TEST_F(GaussLegendreTable, OrderTwentyHoldsTheListedDoublesMirrored) {
  const double x[] = {-0.9931285991850949, -0.9639719272779138,  -0.912234428251326,
                      -0.8391169718222188, -0.7463319064601508,  -0.636053680726515,
                      -0.5108670019508271, -0.37370608871541955, -0.22778585114164507,
                      -0.07652652113349734};
  const double w[] = {0.017614007139152118, 0.04060142980038694, 0.06267204833410907,
                      0.08327674157670475,  0.10193011981724044, 0.11819453196151841,
                      0.13168863844917664,  0.14209610931838204, 0.14917298647260374,
                      0.15275338713072584};
  for (int j = 1; j <= 10; ++j) {
    EXPECT_EQ(cint().x(j, 20), x[j - 1]) << j;
    EXPECT_EQ(cint().w(j, 20), w[j - 1]) << j;
    EXPECT_EQ(cint().x(21 - j, 20), -x[j - 1]) << j;
    EXPECT_EQ(cint().w(21 - j, 20), w[j - 1]) << j;
  }
}

TEST_F(GaussLegendreTable, LowOrdersHoldTheirStatedConstants) {
  EXPECT_EQ(cint().x(1, 1), 0.0);
  EXPECT_EQ(cint().w(1, 1), 2.0);
  EXPECT_EQ(cint().x(2, 2), 0.5773502691896258);
  EXPECT_EQ(cint().w(1, 2), 1.0);
  EXPECT_EQ(cint().x(3, 3), 0.7745966692414834);
  EXPECT_EQ(cint().w(1, 3), 0.5555555555555556);
  EXPECT_EQ(cint().w(2, 3), 0.8888888888888888);
  EXPECT_EQ(cint().x(4, 4), 0.8611363116);
  EXPECT_EQ(cint().x(3, 4), 0.3399810436);
  EXPECT_EQ(cint().w(1, 4), 0.3478548451);
  EXPECT_EQ(cint().w(2, 4), 0.6521451549);
  EXPECT_EQ(cint().x(5, 5), 0.906179845938664);
  EXPECT_EQ(cint().x(4, 5), 0.538469310105683);
  EXPECT_EQ(cint().w(1, 5), 0.236926885056189);
  EXPECT_EQ(cint().w(2, 5), 0.478628670499366);
  EXPECT_EQ(cint().w(3, 5), 0.568888888888889);
}

TEST_F(GaussLegendreTable, RulesAreAscendingAndSymmetric) {
  for (const int n : filled_orders) {
    for (int j = 1; j <= n; ++j) {
      EXPECT_EQ(cint().x(n + 1 - j, n), -cint().x(j, n)) << n << ' ' << j;
      EXPECT_EQ(cint().w(n + 1 - j, n), cint().w(j, n)) << n << ' ' << j;
      if (j > 1) {
        EXPECT_LT(cint().x(j - 1, n), cint().x(j, n)) << n << ' ' << j;
      }
    }
    if (n % 2 == 1) {
      const double middle = cint().x((n + 1) / 2, n);
      EXPECT_EQ(middle, 0.0) << n;
      EXPECT_FALSE(std::signbit(middle)) << n;
    }
  }
}

// Roots of P_n and weights 2 / ((1 - x^2) P_n'(x)^2), from the recurrence.
TEST_F(GaussLegendreTable, NodesAreLegendreRootsWithTheirWeights) {
  for (const int n : filled_orders) {
    for (int j = 1; j <= n; ++j) {
      const double x = cint().x(j, n);
      double p_prev = 1.0;
      double p = x;
      for (int k = 2; k <= n; ++k) {
        const double next = ((2 * k - 1) * x * p - (k - 1) * p_prev) / k;
        p_prev = p;
        p = next;
      }
      const double dp = n == 1 ? 1.0 : n * (x * p - p_prev) / (x * x - 1.0);
      EXPECT_LE(std::abs(p / dp), precision(n)) << n << ' ' << j;
      const double w = 2.0 / ((1.0 - x * x) * dp * dp);
      EXPECT_NEAR(cint().w(j, n), w, 1e3 * precision(n) * w) << n << ' ' << j;
    }
  }
}

TEST_F(GaussLegendreTable, WeightsSumToTwo) {
  for (const int n : filled_orders) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) sum += cint().w(j, n);
    EXPECT_NEAR(sum, 2.0, n * precision(n) + 4e-16) << n;
  }
}

TEST_F(GaussLegendreTable, EverythingElseIsZero) {
  for (int n = 1; n <= Cint::max_order; ++n) {
    const bool filled = n <= 10 || n == 20;
    for (int j = 1; j <= Cint::max_order; ++j) {
      if (filled && j <= n) continue;
      EXPECT_EQ(cint().x(j, n), 0.0) << n << ' ' << j;
      EXPECT_EQ(cint().w(j, n), 0.0) << n << ' ' << j;
    }
  }
}

double monomial_integral(const Cint& cint, int n, int degree, double a, double b) {
  return gauss_legendre(cint, a, b, n, [degree](double t) { return std::pow(t, degree); });
}

TEST_F(GaussLegendreTable, RulesIntegratePolynomialsUpToDegreeTwoNMinusOneExactly) {
  for (const int n : filled_orders) {
    for (int k = 0; k <= 2 * n - 1; ++k) {
      const double symmetric = k % 2 == 0 ? 2.0 / (k + 1) : 0.0;
      EXPECT_NEAR(monomial_integral(cint(), n, k, -1.0, 1.0), symmetric,
                  4 * n * precision(n) + 1e-15)
          << n << ' ' << k;
      const double upper = std::pow(2.0, k + 1) / (k + 1);  // on [0, 2]
      EXPECT_NEAR(monomial_integral(cint(), n, k, 0.0, 2.0), upper,
                  (4 * n * precision(n) + 1e-15) * upper)
          << n << ' ' << k;
    }
  }
}

TEST_F(GaussLegendreTable, DegreeFortyIsTheFirstTheTwentyPointRuleMisses) {
  // Error of the n-point rule on t^2n over [-1, 1]: 2^(2n+1) (n!)^4 / ((2n+1) ((2n)!)^2).
  const double expected_error = 2.822632233382349e-12;
  const double error = 2.0 / 41.0 - monomial_integral(cint(), 20, 40, -1.0, 1.0);
  EXPECT_NEAR(error, expected_error, 1e-15);
}

TEST(GaussLegendreSum, OrderAboveTwentyIsRejected) {
  ModelState s;
  quad(s);
  EXPECT_THROW(gauss_legendre(s.cint, 0.0, 1.0, 21, [](double) { return 1.0; }), std::out_of_range);
}

TEST(GaussLegendreSum, EmptyTableIntegratesToZero) {
  const ModelState s;  // quad() not yet run
  EXPECT_EQ(gauss_legendre(s.cint, 0.0, 3.0, 20, [](double) { return 5.0; }), 0.0);
}

}  // namespace
}  // namespace kolvat
