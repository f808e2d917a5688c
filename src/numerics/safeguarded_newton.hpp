#pragma once
// The safeguarded Newton-Raphson search for a root between two ends, over
// any equation. Newton steps, with a bisection step whenever the Newton
// step would leave the bracket or would not halve the step before last. It
// converges on the step size alone. It computes only: what to do when the
// ends do not bracket a root is asked of the caller, and non-convergence
// is returned, not reported.

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace kolvat {

// When a search ends, chosen by its caller: once a step is smaller in
// magnitude than `accuracy` (an absolute bound, in the unit of the root), or
// as not converged after `iteration_limit` steps.
struct RootSearchOptions {
  double accuracy;
  std::int32_t iteration_limit;
};

// The ends of a search and the equation's values there.
struct SearchEnds {
  double x1;
  double x2;
  double fl;  // f(x1)
  double fh;  // f(x2)

  // Of one sign at both ends; a zero or a NaN end does not count.
  bool unbracketed() const { return (fl > 0.0 && fh > 0.0) || (fl < 0.0 && fh < 0.0); }
};

// The caller's answer to ends that do not bracket a root.
struct BracketDecision {
  enum class Kind : unsigned char { search, stop, accept } kind;
  double root = 0.0;  // accept: the root to return without searching

  static constexpr BracketDecision search_anyway() { return {Kind::search}; }
  static constexpr BracketDecision give_up() { return {Kind::stop}; }
  static constexpr BracketDecision accept_root(double x) { return {Kind::accept, x}; }
};

enum class SearchEnd : unsigned char {
  converged,      // the step fell below the bound, or an end or estimate was a root
  accepted,       // unbracketed ends; the caller gave the root
  stopped,        // unbracketed ends; the caller chose to stop
  not_converged,  // the iteration limit was reached
};

// The result of a search. `last` is the equation's value at the last point
// evaluated, which need not be the root: the search converges on the step,
// and an end that is a root is returned after both ends are evaluated.
template <class Evaluation>
struct RootSearch {
  SearchEnd end;
  double root;
  std::int32_t iterations;  // Newton or bisection steps taken
  double last_step;         // the last dx, signed
  bool bracketed;           // whether the ends bracketed a root
  Evaluation last;
  double last_at;  // the point of `last`
};

// Searches [x1, x2] (either order). `evaluate(x)` returns a value with
// members f and df and depends on x alone; `decide(const SearchEnds&)`
// returns a BracketDecision when the ends do not bracket a root. The
// evaluations are made in a fixed order: x1, x2, the midpoint, then one per
// step, except that a step landing on the point evaluated last, bit for bit,
// takes that evaluation again instead of repeating it. That happens on most
// first steps: a bisection from the midpoint's bracket, lo + 0.5 * (hi - lo),
// usually gives the same double as 0.5 * (x1 + x2).
//
// The value at x1 is used through its sign alone. Where the caller has
// certified it (a bound shows f(x1) positive, say), `f_at_x1` gives a value
// of that sign, and x1 is not evaluated: the search takes the same steps.
template <class Equation, class Decide>
auto safeguarded_newton(Equation&& evaluate, double x1, double x2, Decide&& decide,
                        const RootSearchOptions& options,
                        std::optional<double> f_at_x1 = std::nullopt) {
  using Evaluation = decltype(evaluate(x1));
  const double fl = f_at_x1 ? *f_at_x1 : evaluate(x1).f;
  const Evaluation at_x2 = evaluate(x2);
  const SearchEnds ends{x1, x2, fl, at_x2.f};
  const bool bracketed = !ends.unbracketed();
  RootSearch<Evaluation> result{SearchEnd::converged, x1, 0, 0.0, bracketed, at_x2, x2};
  if (!bracketed) {
    const BracketDecision decision = decide(ends);
    if (decision.kind == BracketDecision::Kind::stop) {
      result.end = SearchEnd::stopped;
      return result;
    }
    if (decision.kind == BracketDecision::Kind::accept) {
      result.end = SearchEnd::accepted;
      result.root = decision.root;
      return result;
    }
  }
  if (ends.fl == 0.0) return result;
  if (ends.fh == 0.0) {
    result.root = x2;
    return result;
  }

  // lo follows the negative side, whatever the order of the ends; a NaN at
  // x1 counts as positive.
  double lo = x2;
  double hi = x1;
  if (ends.fl < 0.0) {
    lo = x1;
    hi = x2;
  }
  double x = 0.5 * (x1 + x2);
  double dxold = std::abs(x2 - x1);
  double dx = dxold;
  Evaluation current = evaluate(x);
  double evaluated_at = x;  // where `current` was evaluated

  for (std::int32_t j = 1; j <= options.iteration_limit; ++j) {
    const double f = current.f;
    const double df = current.df;
    result.iterations = j;
    // Both tests are false when a NaN enters them; df = 0 makes the first
    // product f * f >= 0, so a Newton step never divides by zero.
    const bool bisect = ((x - hi) * df - f) * ((x - lo) * df - f) >= 0.0 ||
                        std::abs(2.0 * f) > std::abs(dxold * df);
    bool stalled = false;
    dxold = dx;
    if (bisect) {
      dx = 0.5 * (hi - lo);
      x = lo + dx;
      stalled = x == lo;
    } else {
      dx = f / df;
      const double previous = x;
      x = x - dx;
      stalled = x == previous;
    }
    result.root = x;
    result.last_step = dx;
    if (stalled || std::abs(dx) < options.accuracy) {
      result.last = current;
      result.last_at = evaluated_at;
      return result;
    }
    // Only the last point is kept; 0 and -0 are different points here.
    if (std::bit_cast<std::uint64_t>(x) != std::bit_cast<std::uint64_t>(evaluated_at)) {
      current = evaluate(x);
      evaluated_at = x;
    }
    if (current.f < 0.0) {
      lo = x;
    } else {
      hi = x;
    }
  }
  result.end = SearchEnd::not_converged;
  result.last = current;
  result.last_at = evaluated_at;
  return result;
}

}  // namespace kolvat
