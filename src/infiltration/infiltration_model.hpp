#pragma once
// The model of one run: the soil column and the depth zsat of the saturated
// zone, with the terms of the front equations at zsat computed once.
//
// Every front-depth search of the solution has zsat as its second end, so
// the front equations are evaluated there in every row. The costly parts of
// those evaluations do not depend on the row and are kept here.

#include <optional>

#include "infiltration/soil_column.hpp"

namespace kolvat {

// The ponded-time equation at a depth: the capacity fc (m/s) and
// df = (ths - theta(u)) / (-fc).
struct CapacityTerms {
  double capacity;
  double derivative;
};

// The infiltration equation at a depth z: Q3(WTD, WTD - z) (m) and
// df = theta(WTD - z) - ths.
struct HeldWaterTerms {
  double held;
  double derivative;
};

CapacityTerms capacity_terms(const SoilColumn& column, double z);
HeldWaterTerms held_water_terms(const SoilColumn& column, double z);

class InfiltrationModel {
 public:
  // `ponded_time_to_zsat` is Q2(0, zsat) when the milestones computed it;
  // without it the ponded equation computes that integral where needed.
  InfiltrationModel(SoilColumn column, double zsat, std::optional<double> ponded_time_to_zsat);

  const SoilColumn& column() const { return column_; }
  double zsat() const { return zsat_; }  // m

  // Whether z is zsat itself, compared bit for bit: 0 and -0 give
  // different integrals and capacities, so they are different depths here.
  bool is_zsat(double z) const;

  double ponded_time_to(double z) const;         // Q2(0, z), s
  CapacityTerms capacity_at(double z) const;     // capacity_terms at z
  HeldWaterTerms held_water_at(double z) const;  // held_water_terms at z

 private:
  SoilColumn column_;
  double zsat_;
  std::optional<double> ponded_time_to_zsat_;
  CapacityTerms capacity_at_zsat_;
  HeldWaterTerms held_water_at_zsat_;
};

}  // namespace kolvat
