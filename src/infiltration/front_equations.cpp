/*
 * Gives the root search a residual and its slope at a trial depth, taking the integrals from the
 * column or from the model, which may already hold them for zsat.
 */
#include "infiltration/front_equations.hpp"

#include <cmath>

namespace kolvat {

FrontEquationValue ponding_equation(const SoilColumn& column, double rain, double z) {
  const double wtd = column.wtd();
  const double ksat = column.ksat();
  const double drive = column.kr_integral(0.0, std::abs(wtd - z));
  // rain must differ from ksat; the milestones come here only when rain is greater.
  const double f = z - (drive / (rain - ksat)) * ksat;
  const double kr = column.kr(wtd - z);
  // The sign is plus because |WTD - z| shrinks as z grows toward WTD.
  return {f, (ksat / (rain - ksat)) * kr + 1.0};
}

FrontEquationValue infiltration_equation(const InfiltrationModel& model, double cumf, double z) {
  const HeldWaterTerms held = model.held_water_at(z);
  return {(cumf - held.held) - model.column().ths() * z, held.derivative};
}

PondedEquationValue ponded_time_equation(const InfiltrationModel& model, double shifted_time,
                                         double z) {
  const double f = shifted_time - model.ponded_time_to(z);
  const CapacityTerms capacity = model.capacity_at(z);
  return {f, capacity.derivative, capacity.capacity};
}

}  // namespace kolvat
