#include "infiltration/milestones.hpp"

#include <cmath>
#include <optional>

#include "infiltration/front_search.hpp"
#include "infiltration/wetting_front.hpp"

namespace kolvat {

namespace {

// The milestones of a case, with Q2(0, zsat) when the case computed it.
struct CaseSolution {
  Milestones milestones;
  double twp = 0.0;  // s, the part of tw that follows tp - to
  std::optional<double> ponded_time_to_zsat;
};

// Under ponding the front takes the ponded travel time Q2(0, zsat) to reach
// zsat, and the column takes up its water down to there.
void ponded_to_zsat(const SoilColumn& column, double zsat, CaseSolution& solution) {
  solution.twp = ponded_travel_time(column, 0.0, zsat);
  solution.ponded_time_to_zsat = solution.twp;
  solution.milestones.cumfw = cumulative_at_saturation(column, zsat);
}

// Ponding during the rain: solve for the ponding depth, then the time to
// ponding and the shift time.
SearchResult<CaseSolution> ponding_during_rain(const SoilColumn& column, double rain, double zsat,
                                               const MissingBracketHandler& on_missing_bracket) {
  const SearchResult<double> search = search_ponding_depth(column, rain, on_missing_bracket);
  if (search.stopped()) return search.stop();
  const double zp = search.value();
  const double wtd = column.wtd();
  const double wetted_water = column.theta_integral(wtd - zp, wtd);
  const double cumfp = column.ths() * zp - wetted_water;
  CaseSolution solution;
  solution.milestones.zsat = zsat;
  const double candidate = cumfp / rain;
  if (!(candidate < min_time_to_ponding)) {
    solution.milestones.tp = candidate;
    solution.milestones.to = ponded_travel_time(column, 0.0, zp);
  }
  ponded_to_zsat(column, zsat, solution);
  return solution;
}

SearchResult<CaseSolution> solve_case(const SoilColumn& column, double rain, PondingCase case_,
                                      const MissingBracketHandler& on_missing_bracket) {
  const double zsat = saturated_zone_depth(column);
  CaseSolution solution;
  solution.milestones.zsat = zsat;
  switch (case_) {
    case PondingCase::water_table_at_surface:
      solution.milestones.zsat = 0.0;
      break;
    case PondingCase::ponded_from_start:
      ponded_to_zsat(column, zsat, solution);
      break;
    case PondingCase::ponds_during_rain:
      return ponding_during_rain(column, rain, zsat, on_missing_bracket);
    case PondingCase::never_ponds:
      solution.milestones.cumfw = cumulative_at_saturation(column, zsat);
      solution.twp = solution.milestones.cumfw / rain;
      break;
    case PondingCase::no_solution:
      break;
  }
  return solution;
}

}  // namespace

double cumulative_at_saturation(const SoilColumn& column, double zsat) {
  const double initial_water = column.theta_integral(column.air_entry_head(), column.wtd());
  return column.ths() * zsat - initial_water;
}

double saturated_zone_depth(const SoilColumn& column) {
  return std::abs(column.wtd()) - std::abs(column.air_entry_head());
}

// In order of precedence; a NaN zsat, rain or ksat fails its test and goes
// on to the next.
PondingCase ponding_case(const SoilColumn& column, double rain) {
  const double ksat = column.ksat();
  if (saturated_zone_depth(column) <= 0.0) return PondingCase::water_table_at_surface;
  if (rain == 0.0) return PondingCase::ponded_from_start;
  if (rain > ksat && rain > 0.0) return PondingCase::ponds_during_rain;
  if (rain > 0.0 && rain <= ksat) return PondingCase::never_ponds;
  return PondingCase::no_solution;
}

SearchResult<MilestoneSolution> solve_milestones(const SoilColumn& column, double rain,
                                                 const MissingBracketHandler& on_missing_bracket) {
  const PondingCase case_ = ponding_case(column, rain);
  SearchResult<CaseSolution> solved = solve_case(column, rain, case_, on_missing_bracket);
  if (solved.stopped()) return solved.stop();
  CaseSolution& solution = solved.value();
  Milestones& m = solution.milestones;
  m.tw = (m.tp - m.to) + solution.twp;
  return MilestoneSolution{case_, m,
                           InfiltrationModel(column, m.zsat, solution.ponded_time_to_zsat)};
}

}  // namespace kolvat
