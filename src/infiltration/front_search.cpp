#include "infiltration/front_search.hpp"

#include <cmath>

namespace kolvat {

namespace {

// The handler's answer to ends that bracket nothing, for the root search.
BracketDecision asked(const MissingBracketHandler& on_missing_bracket, const SearchEnds& ends,
                      double incoming_root) {
  return on_missing_bracket({ends.x1, ends.x2, incoming_root}) ? BracketDecision::search_anyway()
                                                               : BracketDecision::give_up();
}

// The search on [x1, x2] with the front options: its root, or why it stopped.
template <class Equation, class Decide, class Root>
auto front_search(Equation&& equation, double x1, double x2, double incoming_root, Decide&& decide,
                  Root&& root_of) -> SearchResult<decltype(root_of(equation(x1), 0.0))> {
  const auto search = safeguarded_newton(equation, x1, x2, decide, front_search_options);
  switch (search.end) {
    case SearchEnd::stopped:
      return SearchStop{MissingBracket{x1, x2, incoming_root}};
    case SearchEnd::not_converged:
      return SearchStop{NonConvergence{search.iterations, search.last_step}};
    default:
      return root_of(search.last, search.root);
  }
}

double root_only(const FrontEquationValue&, double root) {
  return root;
}

}  // namespace

SearchResult<double> search_ponding_depth(const SoilColumn& column, double rain,
                                          const MissingBracketHandler& on_missing_bracket) {
  const double wtd = column.wtd();
  return front_search(
      [&](double z) { return ponding_equation(column, rain, z); }, 0.0, std::abs(wtd), wtd,
      [&](const SearchEnds& ends) { return asked(on_missing_bracket, ends, wtd); }, root_only);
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
                      model.zsat(), zlo, decide, root_only);
}

SearchResult<PondedFront> search_front_after_ponding(
    const InfiltrationModel& model, double shifted_time, double zlo,
    const MissingBracketHandler& on_missing_bracket) {
  return front_search([&](double z) { return ponded_time_equation(model, shifted_time, z); }, zlo,
                      model.zsat(), zlo,
                      [&](const SearchEnds& ends) { return asked(on_missing_bracket, ends, zlo); },
                      [](const PondedEquationValue& last, double root) {
                        return PondedFront{root, last.finf};
                      });
}

}  // namespace kolvat
