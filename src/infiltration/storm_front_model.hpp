#pragma once
// The front's model as a storm uses it: the cumulative infiltration F, the
// ponded travel time T and the infiltration capacity fc as functions of the
// front depth z, and their inverses. The fixed 20-point rule and the
// converged front path each give one; the storm's logic is written once on
// this interface.

#include <limits>

#include "infiltration/column_solution.hpp"
#include "infiltration/search_stop.hpp"

namespace kolvat {

// The front after ponding, at a shifted time: its depth, F and fc there,
// and the bound the next search may start from (NaN where there is none).
struct PondedPoint {
  double z;                                                             // m
  double F;                                                             // m
  double f;                                                             // m/s, the capacity at z
  double ponded_time_bound = std::numeric_limits<double>::quiet_NaN();  // s
};

class FrontModel {
 public:
  virtual ~FrontModel() = default;

  virtual double ksat() const = 0;  // m/s
  virtual double zsat() const = 0;  // m
  // F on reaching zsat (the documented `cumfw`) and T(zsat), as the
  // constant-rain milestones compute them.
  virtual double infiltration_at_zsat() const = 0;
  virtual double ponded_time_to_zsat() const = 0;

  virtual double infiltration(double z) const = 0;   // F(z), m
  virtual double ponded_time(double z) const = 0;    // T(z), s
  virtual double capacity(double z) const = 0;       // fc(z), m/s
  virtual double water_deficit(double z) const = 0;  // dF/dz

  // The searches start at a depth the front has reached (RowStart).
  // The depth holding F, between start.depth and zsat.
  virtual SearchResult<double> depth_for_infiltration(double F, const RowStart& start) const = 0;
  // The front at the ponded time `shifted_time`, between start.depth and zsat.
  virtual SearchResult<PondedPoint> ponded_front(double shifted_time,
                                                 const RowStart& start) const = 0;
  // The depth where fc falls to `rain` (above ksat), in [0, |WTD|].
  virtual SearchResult<double> ponding_depth(double rain) const = 0;
};

}  // namespace kolvat
