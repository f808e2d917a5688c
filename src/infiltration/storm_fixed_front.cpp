#include "infiltration/storm_fixed_front.hpp"

#include <utility>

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

SearchResult<double> FixedRuleFront::depth_for_infiltration(double F, const RowStart& start) const {
  return search_front_for_infiltration(model_, F, start.depth, on_missing_bracket_);
}

SearchResult<PondedPoint> FixedRuleFront::ponded_front(double shifted_time,
                                                       const RowStart& start) const {
  const SearchResult<PondedFront> front = search_front_after_ponding(
      model_, shifted_time, start.depth, on_missing_bracket_, start.ponded_time_bound);
  if (front.stopped()) return front.stop();
  const PondedFront& found = front.value();
  return PondedPoint{found.z, infiltration(found.z), found.finf, found.time_bound};
}

SearchResult<double> FixedRuleFront::ponding_depth(double rain) const {
  return search_ponding_depth(model_.column(), rain, on_missing_bracket_);
}

}  // namespace kolvat
