// The safeguarded Newton search over plain equations: the order of its
// evaluations, its result (root, iterations, last step, bracketed, end and
// the last evaluation), and the caller's answer to ends that do not bracket
// a root.
#include "numerics/safeguarded_newton.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kolvat {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The options of the model's front searches: 1e-8 in single precision,
// widened to double, and 350 steps.
constexpr RootSearchOptions options{static_cast<double>(1e-8f), 350};
constexpr double root_accuracy = options.accuracy;

struct Value {
  double f;
  double df;
};

using Equation = Value (*)(double x);

// The search on `equation`, keeping the points it evaluated.
struct Recorded {
  RootSearch<Value> search;
  std::vector<double> points;
  int decisions = 0;  // how often the caller was asked about the bracket
};

Recorded search(Equation equation, double x1, double x2,
                BracketDecision answer = BracketDecision::search_anyway(),
                const RootSearchOptions& with = options) {
  Recorded recorded{{}, {}, 0};
  recorded.search = safeguarded_newton(
      [&recorded, equation](double x) {
        recorded.points.push_back(x);
        return equation(x);
      },
      x1, x2,
      [&recorded, answer](const SearchEnds&) {
        ++recorded.decisions;
        return answer;
      },
      with);
  return recorded;
}

TEST(SafeguardedNewton, RootAtAnEndAfterEvaluatingBothEnds) {
  struct Case {
    Equation equation;
    double x1, x2, root;
  };
  const Case cases[] = {
      {[](double x) {
         return Value{x, 1.0};
       },
       0.0, 2.0, 0.0},
      {[](double x) {
         return Value{x - 2.0, 1.0};
       },
       0.0, 2.0, 2.0},
      // Both ends are roots: the first wins.
      {[](double x) {
         return Value{x * (x - 2.0), 2.0 * x - 2.0};
       },
       2.0, 0.0, 2.0},
  };
  for (const Case& c : cases) {
    const Recorded r = search(c.equation, c.x1, c.x2);
    EXPECT_EQ(r.search.root, c.root);
    EXPECT_EQ(r.points, (std::vector<double>{c.x1, c.x2}));
    EXPECT_EQ(r.search.end, SearchEnd::converged);
    EXPECT_EQ(r.search.iterations, 0);
    EXPECT_TRUE(r.search.bracketed);
    EXPECT_EQ(r.decisions, 0);
    // The last evaluation is the one at x2, even when x1 is the root.
    EXPECT_EQ(r.search.last.f, c.equation(c.x2).f);
  }
}

TEST(SafeguardedNewton, EndsInEitherOrderGiveTheSameSequence) {
  const Equation equations[] = {
      [](double x) {
        return Value{x * x * x - 2.0, 3.0 * x * x};
      },
      // Newton overshoots from the far ends, so bisection steps take part.
      [](double x) {
        const double c = std::cosh(5.0 * (x - 0.7));
        return Value{std::tanh(5.0 * (x - 0.7)), 5.0 / (c * c)};
      },
  };
  for (const Equation equation : equations) {
    Recorded ascending = search(equation, -3.0, 4.0);
    Recorded descending = search(equation, 4.0, -3.0);
    EXPECT_GT(ascending.points.size(), 5u);
    ascending.points.erase(ascending.points.begin(), ascending.points.begin() + 2);
    descending.points.erase(descending.points.begin(), descending.points.begin() + 2);
    EXPECT_EQ(ascending.points, descending.points);
    EXPECT_EQ(ascending.search.root, descending.search.root);
    EXPECT_EQ(ascending.search.iterations, descending.search.iterations);
    EXPECT_EQ(ascending.search.end, SearchEnd::converged);
    EXPECT_LT(std::abs(equation(ascending.search.root).f), 1e-7);
    // Three evaluations before the first step, one after each step but the last.
    EXPECT_EQ(ascending.points.size(), static_cast<std::size_t>(ascending.search.iterations));
    EXPECT_LT(std::abs(ascending.search.last_step), root_accuracy);
  }
}

// The root is the point after the last step; `last` was evaluated at the
// point before it.
TEST(SafeguardedNewton, LastEvaluationIsAtThePointBeforeTheLastStep) {
  const Equation cubic = [](double x) { return Value{x * x * x - 2.0, 3.0 * x * x}; };
  const Recorded r = search(cubic, 0.0, 3.0);
  const Value at_last_point = cubic(r.points.back());
  EXPECT_EQ(r.search.last.f, at_last_point.f);
  EXPECT_EQ(r.search.last.df, at_last_point.df);
  EXPECT_EQ(r.search.root, r.points.back() - r.search.last_step);
}

TEST(SafeguardedNewton, AStepOfExactlyTheAccuracyDoesNotEndTheSearch) {
  // f = x - r on [0, 1]: the first Newton step, from 0.5, is 0.5 - r.
  static double r;
  const Equation shifted = [](double x) { return Value{x - r, 1.0}; };

  r = 0.5 - root_accuracy;
  Recorded at_bound = search(shifted, 0.0, 1.0);
  ASSERT_GT(at_bound.points.size(), 4u);
  EXPECT_EQ(at_bound.points[3], r);

  r = 0.5 - 0.5 * root_accuracy;  // a step below the accuracy ends it
  const Recorded below = search(shifted, 0.0, 1.0);
  EXPECT_EQ(below.points, (std::vector<double>{0.0, 1.0, 0.5}));
  EXPECT_EQ(below.search.root, r);
  EXPECT_EQ(below.search.iterations, 1);
  EXPECT_EQ(below.search.last_step, 0.5 * root_accuracy);
}

TEST(SafeguardedNewton, NotConvergedAfterThreeHundredFiftyFullIterations) {
  // df = 0 forces bisection, which would need about a thousand halvings here.
  const Recorded r = search([](double x) { return Value{x, 0.0}; }, -1e300, 1e300);
  EXPECT_EQ(r.search.end, SearchEnd::not_converged);
  EXPECT_EQ(r.search.iterations, options.iteration_limit);
  // The first bisection lands on the midpoint 0 and takes its evaluation;
  // the last iteration ran in full.
  EXPECT_EQ(r.points.size(), 2u + 1u + 349u);
  EXPECT_DOUBLE_EQ(r.search.last_step, std::ldexp(1e300, -349));  // half of the last bracket
  EXPECT_EQ(r.search.last.f, r.points.back());
}

// The caller's options decide when the search ends: a coarser accuracy ends
// the search sooner, a shorter limit gives up sooner.
TEST(SafeguardedNewton, TheCallersOptionsEndTheSearch) {
  const Equation cubic = [](double x) { return Value{x * x * x - 2.0, 3.0 * x * x}; };
  const Recorded fine = search(cubic, 0.0, 3.0);
  const Recorded coarse = search(cubic, 0.0, 3.0, BracketDecision::search_anyway(), {0.1, 350});
  EXPECT_LT(coarse.search.iterations, fine.search.iterations);
  EXPECT_NEAR(coarse.search.root, std::cbrt(2.0), 0.1);
  const Recorded bisecting = search(
      [](double x) {
        return Value{x, 0.0};
      },
      -1.0, 3.0, BracketDecision::search_anyway(), {root_accuracy, 7});
  EXPECT_EQ(bisecting.search.end, SearchEnd::not_converged);
  EXPECT_EQ(bisecting.search.iterations, 7);
}

TEST(SafeguardedNewton, AStepOnThePointEvaluatedLastTakesThatEvaluation) {
  // df = 0 forces bisection, and the first bisection of each bracket lands
  // on the midpoint just evaluated: it is not evaluated again, and no point
  // is evaluated twice in a row.
  struct Case {
    double x1, x2;
    std::vector<double> first_points;
  };
  const Case cases[] = {
      {-1.0, 1.0, {-1.0, 1.0, 0.0, -0.5}},
      {1.0, -1.0, {1.0, -1.0, 0.0, -0.5}},
      {-1.0, 2.0, {-1.0, 2.0, 0.5, -0.25}},
  };
  for (const Case& c : cases) {
    const Recorded r = search([](double x) { return Value{x + 0.1, 0.0}; }, c.x1, c.x2);
    ASSERT_GE(r.points.size(), c.first_points.size());
    for (std::size_t i = 0; i < c.first_points.size(); ++i) {
      EXPECT_EQ(r.points[i], c.first_points[i]) << c.x1 << " " << c.x2 << " point " << i;
    }
    for (std::size_t i = 1; i < r.points.size(); ++i) {
      EXPECT_NE(r.points[i], r.points[i - 1]) << "evaluated twice in a row at " << r.points[i];
    }
    EXPECT_NEAR(r.search.root, -0.1, 1e-8);
  }
}

TEST(SafeguardedNewton, NaNValuesRunToTheLimitWithANaNStep) {
  // A NaN end brackets nothing and asks nothing; every Newton test is false.
  const Recorded r = search([](double) { return Value{nan, -0.4}; }, 0.0, 1.0);
  EXPECT_TRUE(r.search.bracketed);
  EXPECT_EQ(r.decisions, 0);
  EXPECT_EQ(r.search.end, SearchEnd::not_converged);
  EXPECT_EQ(r.search.iterations, 350);
  EXPECT_TRUE(std::isnan(r.search.last_step));
}

// f = 1 - 0.4 x is positive at both ends 0 and 1.
Value positive_on_the_interval(double x) {
  return {1.0 - 0.4 * x, -0.4};
}

TEST(SafeguardedNewton, UnbracketedEndsAreShownToTheCallerOnce) {
  SearchEnds shown{};
  int asked = 0;
  safeguarded_newton(
      positive_on_the_interval, 0.0, 1.0,
      [&](const SearchEnds& ends) {
        shown = ends;
        ++asked;
        return BracketDecision::search_anyway();
      },
      options);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shown.x1, 0.0);
  EXPECT_EQ(shown.x2, 1.0);
  EXPECT_EQ(shown.fl, 1.0);
  EXPECT_EQ(shown.fh, 1.0 - 0.4);
}

TEST(SafeguardedNewton, TheCallersAnswerToUnbracketedEnds) {
  const Recorded searched = search(positive_on_the_interval, 0.0, 1.0);
  EXPECT_FALSE(searched.search.bracketed);
  EXPECT_EQ(searched.search.end, SearchEnd::converged);
  EXPECT_NEAR(searched.search.root, 1.0, 1e-7);  // bisection towards the end nearest the root
  EXPECT_GT(searched.points.size(), 3u);

  const Recorded stopped = search(positive_on_the_interval, 0.0, 1.0, BracketDecision::give_up());
  EXPECT_FALSE(stopped.search.bracketed);
  EXPECT_EQ(stopped.search.end, SearchEnd::stopped);
  EXPECT_EQ(stopped.points, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(stopped.search.iterations, 0);

  const Recorded accepted =
      search(positive_on_the_interval, 0.0, 1.0, BracketDecision::accept_root(0.25));
  EXPECT_EQ(accepted.search.end, SearchEnd::accepted);
  EXPECT_EQ(accepted.search.root, 0.25);
  EXPECT_EQ(accepted.points, (std::vector<double>{0.0, 1.0}));
}

TEST(SafeguardedNewton, ZeroOrNaNAtAnEndIsNotAMissingBracket) {
  struct Case {
    Equation equation;
    double x1, x2;
  };
  const Case cases[] = {
      {[](double x) {
         return Value{x, 1.0};
       },
       0.0, 1.0},
      {[](double x) {
         return Value{x - 1.0, 1.0};
       },
       0.0, 1.0},
      {[](double x) {
         return Value{x == 0.0 ? nan : 1.0 + x, 1.0};
       },
       0.0, 1.0},
  };
  for (const Case& c : cases) {
    const Recorded r = search(c.equation, c.x1, c.x2, BracketDecision::give_up());
    EXPECT_EQ(r.decisions, 0);
    EXPECT_TRUE(r.search.bracketed);
    EXPECT_NE(r.search.end, SearchEnd::stopped);
  }
}

}  // namespace
}  // namespace kolvat
