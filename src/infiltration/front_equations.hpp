#pragma once
// The residual equations whose roots give the front depth z (m): each
// returns f(z), zero at the solution, and its derivative df.

#include "infiltration/infiltration_model.hpp"
#include "infiltration/soil_column.hpp"

namespace kolvat {

struct FrontEquationValue {
  double f;
  double df;
};

// The ponded-time equation also gives the infiltration capacity at z, the
// rate of a ponded row.
struct PondedEquationValue {
  double f;
  double df;
  double finf;  // m/s
};

// Front depth at ponding (gtp): the capacity has fallen to the rain rate.
// f = z - (Q1(0, |WTD - z|) / (rain - ksat)) * ksat.
FrontEquationValue ponding_equation(const SoilColumn& column, double rain, double z);

// Front depth for the cumulative infiltration cumf (m) (gfz):
// f = cumf - F(z).
FrontEquationValue infiltration_equation(const InfiltrationModel& model, double cumf, double z);

// Front depth at the shifted time (tcur - tp) + to (s) after ponding
// (gfsvc): f = shifted_time - Q2(0, z).
PondedEquationValue ponded_time_equation(const InfiltrationModel& model, double shifted_time,
                                         double z);

}  // namespace kolvat
