#include "infiltration/front_search.hpp"

#include <cmath>

namespace kolvat {

RootSearch<FrontEquationValue> search_ponding_depth(const SoilColumn& column, double rain,
                                                    const MissingBracketHandler& on_missing_bracket) {
  return safeguarded_newton([&](double z) { return gtp(column, rain, z); }, 0.0,
                            std::abs(column.wtd()), on_missing_bracket);
}

RootSearch<FrontEquationValue> search_front_for_infiltration(
    const InfiltrationModel& model, double cumf, double zlo,
    const MissingBracketHandler& on_missing_bracket) {
  return safeguarded_newton([&](double z) { return gfz(model, cumf, z); }, zlo, model.zsat(),
                            on_missing_bracket);
}

RootSearch<PondedEquationValue> search_front_after_ponding(
    const InfiltrationModel& model, double shifted_time, double zlo,
    const MissingBracketHandler& on_missing_bracket) {
  return safeguarded_newton([&](double z) { return gfsvc(model, shifted_time, z); }, zlo,
                            model.zsat(), on_missing_bracket);
}

}  // namespace kolvat
