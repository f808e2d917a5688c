/*
 * Supplies the terms of the front equations at a depth, reusing the values kept for zsat when the
 * depth has the same bits and computing them from the column otherwise. The constructor fills the
 * kept terms and the lookups only read them.
 */
#include "infiltration/infiltration_model.hpp"

#include <bit>
#include <cstdint>
#include <utility>

#include "infiltration/wetting_front.hpp"

namespace kolvat {

CapacityTerms capacity_terms(const SoilColumn& column, double z) {
  const double u = head_ahead_of_front(column, z);
  const double fc = infiltration_capacity(column, z, u);
  // Negative because the ponded-time equation subtracts the travel time, which grows with depth.
  return {fc, (column.ths() - column.theta(u)) / (-fc)};
}

// The integral runs from the water table up to the front's head, limits
// reversed: minus the water held between the heads WTD - z and WTD.
HeldWaterTerms held_water_terms(const SoilColumn& column, double z) {
  const double wtd = column.wtd();
  const double held = column.theta_integral(wtd, wtd - z);
  return {held, column.theta(wtd - z) - column.ths()};
}

// The column is moved into column_ first, so the kept terms are computed from the member, not the
// parameter.
InfiltrationModel::InfiltrationModel(SoilColumn column, double zsat,
                                     std::optional<double> ponded_time_to_zsat)
    : column_(std::move(column)),
      zsat_(zsat),
      ponded_time_to_zsat_(ponded_time_to_zsat),
      capacity_at_zsat_(capacity_terms(column_, zsat)),
      held_water_at_zsat_(held_water_terms(column_, zsat)) {}

bool InfiltrationModel::is_zsat(double z) const {
  return std::bit_cast<std::uint64_t>(z) == std::bit_cast<std::uint64_t>(zsat_);
}

double InfiltrationModel::ponded_time_to(double z) const {
  // An absent time, as for a column that never ponds, is integrated afresh even at zsat.
  if (ponded_time_to_zsat_ && is_zsat(z)) return *ponded_time_to_zsat_;
  return ponded_travel_time(column_, 0.0, z);
}

CapacityTerms InfiltrationModel::capacity_at(double z) const {
  return is_zsat(z) ? capacity_at_zsat_ : capacity_terms(column_, z);
}

HeldWaterTerms InfiltrationModel::held_water_at(double z) const {
  return is_zsat(z) ? held_water_at_zsat_ : held_water_terms(column_, z);
}

}  // namespace kolvat
