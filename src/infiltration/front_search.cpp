#include "infiltration/front_search.hpp"

#include <cmath>
#include <limits>
#include <optional>

namespace kolvat {

namespace {

// The handler's answer to ends that bracket nothing, for the root search.
BracketDecision asked(const MissingBracketHandler& on_missing_bracket, const SearchEnds& ends,
                      double incoming_root) {
  return on_missing_bracket({ends.x1, ends.x2, incoming_root}) ? BracketDecision::search_anyway()
                                                               : BracketDecision::give_up();
}

// The search on [x1, x2] with the front options: its root, or why it
// stopped. `root_of(search)` makes the result of a converged search.
template <class Equation, class Decide, class Root>
auto front_search(Equation&& equation, double x1, double x2, double incoming_root, Decide&& decide,
                  Root&& root_of, std::optional<double> f_at_x1 = std::nullopt)
    -> SearchResult<decltype(root_of(safeguarded_newton(equation, x1, x2, decide,
                                                        front_search_options)))> {
  const auto search = safeguarded_newton(equation, x1, x2, decide, front_search_options, f_at_x1);
  switch (search.end) {
    case SearchEnd::stopped:
      return SearchStop{MissingBracket{x1, x2, incoming_root}};
    case SearchEnd::not_converged:
      return SearchStop{NonConvergence{search.iterations, search.last_step}};
    default:
      return root_of(search);
  }
}

// An upper bound on the ponded time Q2(0, z) as the equation computes it at
// the root z, from the last evaluation (at x, within two steps' bound of z):
// Q2(x) = shifted_time - f(x) up to a rounding, and Q2(z) - Q2(x) at most
// |z - x| times the slope |df|, taken 16 times over for the slope's change
// across a step below 2e-8 m and the quadrature rule's own slope; 2^-30
// of the time, relative, for the rounding of both evaluations (each a sum
// of positive terms within some 1e-14 of its exact value). Where the step
// is wider or a value not finite: NaN, no bound.
double ponded_time_bound(double shifted_time, double root, double last_at,
                         const PondedEquationValue& last) {
  const double distance = std::abs(root - last_at);
  if (!(distance <= 2 * front_search_options.accuracy))
    return std::numeric_limits<double>::quiet_NaN();
  const double bound = (shifted_time - last.f) + 16.0 * distance * std::abs(last.df) +
                       0x1p-30 * std::abs(shifted_time);
  return std::isfinite(bound) ? bound : std::numeric_limits<double>::quiet_NaN();
}

template <class Search>
double root_only(const Search& search) {
  return search.root;
}

}  // namespace

SearchResult<double> search_ponding_depth(const SoilColumn& column, double rain,
                                          const MissingBracketHandler& on_missing_bracket) {
  const double wtd = column.wtd();
  return front_search([&](double z) { return ponding_equation(column, rain, z); }, 0.0,
                      std::abs(wtd), wtd,
                      [&](const SearchEnds& ends) { return asked(on_missing_bracket, ends, wtd); },
                      [](const auto& search) { return root_only(search); });
}

SearchResult<double> search_front_for_infiltration(
    const InfiltrationModel& model, double cumf, double zlo,
    const MissingBracketHandler& on_missing_bracket) {
  // The equation positive at both ends: the water to store exceeds what the column
  // holds down to zsat (by rounding, at a time a few units of the last
  // place short of tw), so the front would lie past zsat. It is at zsat.
  const auto decide = [&](const SearchEnds& ends) {
    if (ends.fl > 0.0 && ends.fh > 0.0) return BracketDecision::accept_root(ends.x2);
    return asked(on_missing_bracket, ends, zlo);
  };
  return front_search([&](double z) { return infiltration_equation(model, cumf, z); }, zlo,
                      model.zsat(), zlo, decide,
                      [](const auto& search) { return root_only(search); });
}

SearchResult<PondedFront> search_front_after_ponding(
    const InfiltrationModel& model, double shifted_time, double zlo,
    const MissingBracketHandler& on_missing_bracket, double zlo_time_bound) {
  // The equation at zlo is shifted_time minus a time below the bound: positive.
  const std::optional<double> f_at_zlo =
      shifted_time > zlo_time_bound ? std::optional<double>(1.0) : std::nullopt;
  return front_search(
      [&](double z) { return ponded_time_equation(model, shifted_time, z); }, zlo, model.zsat(),
      zlo, [&](const SearchEnds& ends) { return asked(on_missing_bracket, ends, zlo); },
      [&](const auto& search) {
        return PondedFront{
            search.root, search.last.finf,
            ponded_time_bound(shifted_time, search.root, search.last_at, search.last)};
      },
      f_at_zlo);
}

}  // namespace kolvat
