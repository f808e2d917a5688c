#pragma once
// The milestones of infiltration: time to ponding, shift time, depth of the
// saturated zone, arrival time there and the cumulative infiltration at
// arrival; and the case of the run they follow from.

#include "infiltration/infiltration_model.hpp"
#include "infiltration/search_stop.hpp"
#include "infiltration/soil_column.hpp"

namespace kolvat {

// The smallest time to ponding that counts as ponding: 1e-12 in single
// precision, widened to double.
inline constexpr double min_time_to_ponding = static_cast<double>(1e-12f);

// The milestones, all 0 when the saturated zone reaches the surface.
struct Milestones {
  double tp = 0.0;     // s, time to ponding; 0 without ponding
  double to = 0.0;     // s, shift time of the ponded solution; 0 without ponding
  double zsat = 0.0;   // m, depth to the top of the saturated zone
  double tw = 0.0;     // s, time the front reaches zsat
  double cumfw = 0.0;  // m, cumulative infiltration at tw
};

// The case of a run: the first of these that applies.
enum class PondingCase {
  water_table_at_surface,  // zsat <= 0: the saturated zone reaches the surface
  ponded_from_start,       // rain 0
  ponds_during_rain,       // rain above ksat (tp 0 when it ponds at once)
  never_ponds,             // 0 < rain <= ksat: all the rain infiltrates until tw
  no_solution,             // any other rain (negative, NaN), or a NaN ksat: tw = cumfw = 0
};

// zsat = |WTD| - |hae| (m), before the case makes it 0 at the surface.
double saturated_zone_depth(const SoilColumn& column);

// Water taken up when the front reaches the saturated zone (m, `cumfw`):
// ths * zsat less the water held there at the start.
double cumulative_at_saturation(const SoilColumn& column, double zsat);

PondingCase ponding_case(const SoilColumn& column, double rain);

// The milestones, and the model of the rows that follow them.
struct MilestoneSolution {
  PondingCase ponding_case;
  Milestones milestones;
  InfiltrationModel model;
};

// The milestones of the column under `rain` (m/s), or why the search for the
// ponding depth stopped.
SearchResult<MilestoneSolution> solve_milestones(const SoilColumn& column, double rain,
                                                 const MissingBracketHandler& on_missing_bracket);

}  // namespace kolvat
