#include "infiltration/storm_fixed_front.hpp"

#include <optional>
#include <utility>

#include "infiltration/front_equations.hpp"
#include "infiltration/front_search.hpp"
#include "infiltration/milestones.hpp"
#include "infiltration/wetting_front.hpp"

namespace kolvat {

FixedRuleFront::FixedRuleFront(const InfiltrationModel& model,
                               MissingBracketHandler on_missing_bracket)
    : model_(model),
      on_missing_bracket_(std::move(on_missing_bracket)),
      infiltration_at_zsat_(cumulative_at_saturation(model.column(), model.zsat())),
      ponded_time_to_zsat_(ponded_travel_time(model.column(), 0.0, model.zsat())) {}

// ths z less the water held between the heads WTD - z and WTD, in the
// order of a ponded row and of the water at ponding.
double FixedRuleFront::infiltration(double z) const {
  const SoilColumn& column = model_.column();
  const double wtd = column.wtd();
  const double wetted_water = column.theta_integral(wtd - z, wtd);
  return column.ths() * z - wetted_water;
}

// Q2(0, z), the shift time `to` of a ponding at z.
double FixedRuleFront::ponded_time(double z) const {
  return ponded_travel_time(model_.column(), 0.0, z);
}

double FixedRuleFront::capacity(double z) const {
  return model_.capacity_at(z).capacity;
}

double FixedRuleFront::water_deficit(double z) const {
  return -model_.held_water_at(z).derivative;
}

// A storm's target (F from the balance, a ponded time on a shifted clock)
// may fall short of the value at the depth the front has reached by a few
// roundings, the two being computed in another order: the ends then bracket
// nothing although the front has not moved. The search is tried first
// without asking; where it stops at the lower end, the front stays there if
// the equation is not positive there, and the caller is asked otherwise.
template <class Search, class StaysAtLowerEnd>
auto FixedRuleFront::search_from_reached_depth(double zlo, Search&& search,
                                               StaysAtLowerEnd&& stays) const
    -> decltype(search(MissingBracketHandler{})) {
  std::optional<MissingBracket> missing;
  auto result = search([&missing](const MissingBracket& ends) {
    missing = ends;
    return false;
  });
  if (!result.stopped() || !missing || missing->x1 != zlo) return result;
  if (auto stay = stays()) return *stay;
  if (!on_missing_bracket_ || !on_missing_bracket_(*missing)) return result;
  return search([](const MissingBracket&) { return true; });
}

SearchResult<double> FixedRuleFront::depth_for_infiltration(double F, const RowStart& start) const {
  const double zlo = start.depth;
  return search_from_reached_depth(
      zlo,
      [&](const MissingBracketHandler& ask) {
        return search_front_for_infiltration(model_, F, zlo, ask);
      },
      [&]() -> std::optional<SearchResult<double>> {
        if (infiltration_equation(model_, F, zlo).f <= 0.0) return SearchResult<double>(zlo);
        return std::nullopt;
      });
}

SearchResult<PondedPoint> FixedRuleFront::ponded_front(double shifted_time,
                                                       const RowStart& start) const {
  const double zlo = start.depth;
  const SearchResult<PondedFront> front = search_from_reached_depth(
      zlo,
      [&](const MissingBracketHandler& ask) {
        return search_front_after_ponding(model_, shifted_time, zlo, ask, start.ponded_time_bound);
      },
      [&]() -> std::optional<SearchResult<PondedFront>> {
        const PondedEquationValue at_zlo = ponded_time_equation(model_, shifted_time, zlo);
        if (at_zlo.f > 0.0) return std::nullopt;
        return SearchResult<PondedFront>(PondedFront{zlo, at_zlo.finf});
      });
  if (front.stopped()) return front.stop();
  const PondedFront& found = front.value();
  return PondedPoint{found.z, infiltration(found.z), found.finf, found.time_bound};
}

SearchResult<double> FixedRuleFront::ponding_depth(double rain) const {
  return search_ponding_depth(model_.column(), rain, on_missing_bracket_);
}

}  // namespace kolvat
