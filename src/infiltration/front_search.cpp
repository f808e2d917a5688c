#include "infiltration/front_search.hpp"

#include <cmath>

namespace kolvat {

RootSearch<FrontEquationValue> search_ponding_depth(
    const SoilColumn& column, double rain, const MissingBracketHandler& on_missing_bracket) {
  return safeguarded_newton([&](double z) { return gtp(column, rain, z); }, 0.0,
                            std::abs(column.wtd()), on_missing_bracket);
}

RootSearch<FrontEquationValue> search_front_for_infiltration(
    const InfiltrationModel& model, double cumf, double zlo,
    const MissingBracketHandler& on_missing_bracket) {
  // gfz positive at both ends: the water to store exceeds what the column
  // holds down to zsat (by rounding, at a time a few units of the last
  // place short of tw), so the front would lie past zsat. It is at zsat.
  const auto decide = [&on_missing_bracket](const SearchEnds& ends) {
    if (ends.fl > 0.0 && ends.fh > 0.0) return BracketDecision::accept_root(ends.x2);
    return on_missing_bracket(ends);
  };
  return safeguarded_newton([&](double z) { return gfz(model, cumf, z); }, zlo, model.zsat(),
                            decide);
}

RootSearch<PondedEquationValue> search_front_after_ponding(
    const InfiltrationModel& model, double shifted_time, double zlo,
    const MissingBracketHandler& on_missing_bracket) {
  return safeguarded_newton([&](double z) { return gfsvc(model, shifted_time, z); }, zlo,
                            model.zsat(), on_missing_bracket);
}

}  // namespace kolvat
