/*
 * Tests a one-dimensional root search at two levels: directly, on small equations whose roots are
 * known, and through nrsol1, which picks one of the model's residual equations by a selector
 * number. The direct tests go through a callback that records the points evaluated or counts them,
 * so the order and number of evaluations are checked along with the root. A capturing Console
 * collects the printed text and counts the pauses, and a run that ends early arrives as a RunEnd
 * exception, turned into a status the tests can compare. Evaluating an equation can write into the
 * ModelState, so each nrsol1 call starts from a newly built one unless a test compares two calls
 * on purpose.
 */
#include "numerics/root_finder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "infiltration/residual_equations.hpp"
#include "infiltration/wetting_front.hpp"
#include "numerics/gauss_legendre.hpp"
#include "numerics/safeguarded_newton.hpp"
#include "textio/console.hpp"
#include "textio/fixed_layout.hpp"
#include "textio/free_form_writer.hpp"
#include "textio/run_end.hpp"

#include "support/soil_fixtures.hpp"
namespace kolvat {
namespace {

using Equation = void (*)(double x, double& f, double& df);

// Runs the search on a plain equation and returns the points it evaluated.
std::vector<double> search(Console& console, double x1, double x2, double& root,
                           Equation equation) {
  std::vector<double> points;
  safeguarded_newton(console, x1, x2, root, [&points, equation](double x, double& f, double& df) {
    points.push_back(x);
    equation(x, f, df);
  });
  return points;
}

// The exit status a call ends the run with, if it does.
template <class Call>
std::optional<int> run_end_status(Call call) {
  // RunEnd is the one exception turned into a value; anything else passes through and fails the
  // test. A call that returns normally gives an empty optional, which compares unequal to every
  // status.
  try {
    call();
  } catch (const RunEnd& end) {
    return end.status;
  }
  return std::nullopt;
}

// Builds the expected console text: each record is followed by line_end, the last one included, so
// the result can be compared with captured output directly.
std::string records(std::initializer_list<FreeFormItem> items) {
  std::string text;
  for (const std::string& record : free_form_records(items)) {
    text += record;
    text += line_end;
  }
  return text;
}

TEST(SafeguardedNewton, RootAtAnEndAfterEvaluatingBothEnds) {
  struct Case {
    Equation equation;
    double x1, x2, root;
  };
  const Case cases[] = {
      {[](double x, double& f, double& df) {
         f = x;
         df = 1.0;
       },
       0.0, 2.0, 0.0},
      {[](double x, double& f, double& df) {
         f = x - 2.0;
         df = 1.0;
       },
       0.0, 2.0, 2.0},
      // Both ends are roots: the first wins.
      {[](double x, double& f, double& df) {
         f = x * (x - 2.0);
         df = 2.0 * x - 2.0;
       },
       2.0, 0.0, 2.0},
  };
  for (const Case& c : cases) {
    Console console = Console::capturing();
    // -1 is none of the expected roots, so a search that never wrote its result would fail here.
    double root = -1.0;
    const std::vector<double> points = search(console, c.x1, c.x2, root, c.equation);
    EXPECT_EQ(root, c.root);
    EXPECT_EQ(points, (std::vector<double>{c.x1, c.x2}));
    EXPECT_EQ(console.pauses(), 0);
  }
}

// The ends themselves are evaluated in the caller's order, so the first two points differ and are
// dropped from both lists. From the third point on, the sequences and the roots must agree
// exactly, not just within a tolerance.
TEST(SafeguardedNewton, EndsInEitherOrderGiveTheSameSequence) {
  const Equation equations[] = {
      [](double x, double& f, double& df) {
        f = x * x * x - 2.0;
        df = 3.0 * x * x;
      },
      // Newton overshoots from the far ends, so bisection steps take part.
      [](double x, double& f, double& df) {
        f = std::tanh(5.0 * (x - 0.7));
        df = 5.0 / (std::cosh(5.0 * (x - 0.7)) * std::cosh(5.0 * (x - 0.7)));
      },
  };
  for (const Equation equation : equations) {
    Console console = Console::capturing();
    double forward = 0.0;
    double backward = 0.0;
    std::vector<double> ascending = search(console, -3.0, 4.0, forward, equation);
    std::vector<double> descending = search(console, 4.0, -3.0, backward, equation);
    // More than five points means that steps remain to be compared once the two ends are erased.
    EXPECT_GT(ascending.size(), 5u);
    ascending.erase(ascending.begin(), ascending.begin() + 2);
    descending.erase(descending.begin(), descending.begin() + 2);
    EXPECT_EQ(ascending, descending);
    EXPECT_EQ(forward, backward);
    double f;
    double df;
    equation(forward, f, df);
    EXPECT_LT(std::abs(f), 1e-7);
  }
}

TEST(SafeguardedNewton, AStepOfExactlyTheAccuracyDoesNotEndTheSearch) {
  // f = x - r on [0, 1]: the first Newton step, from 0.5, is 0.5 - r.
  static double r;
  // Equation is a plain function pointer, so the lambda cannot capture; it reads the static r,
  // which must be set before each search.
  const Equation shifted = [](double x, double& f, double& df) {
    f = x - r;
    df = 1.0;
  };
  Console console = Console::capturing();
  double root;

  // The step 0.5 - r now equals the accuracy. The search must go on, so r itself is evaluated as
  // the fourth point, after 0, 1 and the midpoint 0.5.
  r = 0.5 - root_accuracy;
  std::vector<double> points = search(console, 0.0, 1.0, root, shifted);
  ASSERT_GT(points.size(), 4u);
  EXPECT_EQ(points[3], r);

  r = 0.5 - 0.5 * root_accuracy;  // a step below the accuracy ends it
  points = search(console, 0.0, 1.0, root, shifted);
  EXPECT_EQ(points, (std::vector<double>{0.0, 1.0, 0.5}));
  EXPECT_EQ(root, r);
}

TEST(SafeguardedNewton, NonConvergenceAfterThreeHundredFiftyFullIterations) {
  // df = 0 forces bisection, which would need about a thousand halvings here.
  Console console = Console::capturing();
  double root = 0.0;
  int evaluations = 0;
  const std::optional<int> status = run_end_status([&] {
    safeguarded_newton(console, -1e300, 1e300, root,
                       [&evaluations](double x, double& f, double& df) {
                         ++evaluations;
                         f = x;
                         df = 0.0;
                       });
  });
  EXPECT_EQ(status, 1);
  // Two ends, the starting midpoint, and one evaluation in each of the 350 iterations make 353.
  EXPECT_EQ(evaluations, 2 + 1 + 350);  // the last iteration ran in full
  // Halving a bracket of 2e300 some 350 times still leaves a step near 1e195, far too wide for the
  // eight-character error field, which is therefore filled with asterisks.
  EXPECT_EQ(console.captured(),
            std::string("  ERROR: The solution did not converge: iter= 350; error=********") +
                std::string(line_end));
}

// A soil without curve records: gfz is then f = cumf - ths * z, df = -ths.
ModelState bare_soil(double cumf, double ths) {
  ModelState s;
  s.gapar.ths = ths;
  s.gapar.cumf = cumf;
  s.wtga1.WTD = 2.0;
  quad(s);
  return s;
}

// A van Genuchten-Mualem loam 1.5 m above its water table, in rain.
ModelState loam() {
  ModelState s = fixtures::van_genuchten_loam();
  s.gapar.rain = 5e-6;
  s.gapar.cumf = 0.05;
  // The time lies past ponding: the shifted time tcur - tp + to is 7200 - 1800 + 900 = 6300.
  s.gapar.tcur = 7200.0;
  s.gapar.tp = 1800.0;
  s.gapar.to = 900.0;
  s.gapar.dtheta = 0.3;
  s.gapar.psif = 0.11;
  return s;
}

// Puts each root back into the residual the selector stands for. Selector 0 shares gfz with
// selector 4 and also passes its ends in descending order.
TEST(RootFinder, EachSelectorSolvesItsEquation) {
  using Residual = void (*)(ModelState&, const double&, double&, double&);
  struct Case {
    std::int32_t selector;
    Residual equation;
    double x1, x2;
  };
  const Case cases[] = {
      {1, gfga, 1e-6, 1.0}, {2, gfsvc, 0.0, 1.5}, {3, gtp, 0.0, 1.5},
      {4, gfz, 0.0, 1.5},   {0, gfz, 1.5, 0.0},
  };
  for (const Case& c : cases) {
    ModelState s = loam();
    Console console = Console::capturing();
    double root = 0.0;
    nrsol1(s, console, c.x1, c.x2, root, c.selector);
    EXPECT_EQ(console.pauses(), 0) << c.selector;
    double f;
    double df;
    c.equation(s, root, f, df);
    // Dividing by the slope makes this a bound on the remaining Newton correction |f / df|, so one
    // tolerance serves equations of different scale. A zero slope cannot pass.
    EXPECT_LT(std::abs(f), 1e-8 * std::abs(df)) << c.selector;
  }
}

TEST(RootFinder, UnknownSelectorsSolveForTheCumulativeInfiltration) {
  double roots[3];
  const std::int32_t selectors[] = {4, 7, -2};
  for (int i = 0; i < 3; ++i) {
    ModelState s = loam();
    Console console = Console::capturing();
    nrsol1(s, console, 0.0, 1.5, roots[i], selectors[i]);
  }
  EXPECT_EQ(roots[1], roots[0]);
  EXPECT_EQ(roots[2], roots[0]);
}

// z is both the first end and the variable that receives the root, so storing the root must not
// disturb the search. The result has to equal the one from separate variables exactly.
TEST(RootFinder, OneVariableAsFirstEndAndRoot) {
  ModelState s = loam();
  Console console = Console::capturing();
  double separate = 0.0;
  nrsol1(s, console, 0.0, 1.5, separate, 4);
  double z = 0.0;
  nrsol1(s, console, z, 1.5, z, 4);
  EXPECT_EQ(z, separate);
  EXPECT_GT(z, 0.0);
}

// f falls only from 1 to 0.6 across the interval, as its root 1 / 0.4 = 2.5 lies beyond the second
// end.
TEST(RootFinder, MissingBracketIsReportedOncePausedAndSearchedAnyway) {
  // f = 1 - 0.4 z is positive at both ends 0 and 1; one variable is x1 and root.
  ModelState s = bare_soil(1.0, 0.4);
  Console console = Console::capturing();
  double z = 0.0;
  nrsol1(s, console, z, 1.0, z, 4);
  EXPECT_EQ(console.pauses(), 1);
  const std::string report = records({0.0, 1.0, 0.0});
  EXPECT_EQ(console.captured().substr(0, report.size()), report);
  // Looking from offset 1 skips the copy at the start, so a repeated report would be found.
  EXPECT_EQ(console.captured().find(report, 1), std::string::npos);
  EXPECT_NEAR(z, 1.0, 1e-7);  // bisection towards the end nearest the root
}

// A NaN cumf makes f NaN at every depth. Comparisons with NaN are false, so no end counts as a
// root, no missing bracket is reported, and no step ends the search before the limit.
TEST(RootFinder, NonConvergenceEndsTheRunWithStatusOne) {
  ModelState s = bare_soil(std::numeric_limits<double>::quiet_NaN(), 0.4);
  Console console = Console::capturing();
  double z = 0.0;
  EXPECT_EQ(run_end_status([&] { nrsol1(s, console, 0.0, 1.0, z, 4); }), 1);
  EXPECT_EQ(console.pauses(), 0);
  const std::string expected = "  ERROR: The solution did not converge: iter= 350; error=" +
                               fixed_field(std::numeric_limits<double>::quiet_NaN(), 8, 4) +
                               std::string(line_end);
  EXPECT_EQ(console.captured(), expected);
}

// Both ends are evaluated, x1 first, before the root at x1 is accepted. The rate left in finf
// therefore belongs to x2 = 1.5, not to the root at 0, and func at 1.5 must reproduce it exactly.
TEST(RootFinder, AfterPondingTheRateIsFromTheLastEvaluation) {
  ModelState s = loam();
  s.gapar.tcur = s.gapar.tp;  // shifted time 0: the root is the surface
  s.gapar.to = 0.0;
  Console console = Console::capturing();
  double z = 0.0;
  nrsol1(s, console, z, 1.5, z, 2);
  EXPECT_EQ(z, 0.0);
  ModelState at_x2 = loam();
  func(at_x2, 1.5);
  EXPECT_EQ(s.gapar.finf, at_x2.gapar.finf);
}

}  // namespace
}  // namespace kolvat
