#include "run/milestones.hpp"

#include <cmath>

#include "infiltration/front_search.hpp"
#include "infiltration/wetting_front.hpp"
#include "run/bracket_handler.hpp"

namespace kolvat {

namespace {

// The smallest time to ponding that counts as ponding: 1e-12 in single
// precision, widened to double.
constexpr double min_time_to_ponding = static_cast<double>(1e-12f);

// Water taken up when the front reaches the saturated zone: ths * zsat less
// the water held there at the start.
double cumulative_at_saturation(const SoilColumn& column, double zsat) {
  const double initial_water = column.theta_integral(column.air_entry_head(), column.wtd());
  return column.ths() * zsat - initial_water;
}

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
std::variant<CaseSolution, RunOutcome> ponding_during_rain(const SoilColumn& column, double rain,
                                                           double zsat, RunReceiver& receiver) {
  const double wtd = column.wtd();
  const auto search = search_ponding_depth(column, rain, ask_receiver(receiver, wtd));
  if (auto end = search_ends_run(search, receiver)) return *end;
  const double zp = search.root;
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

// The case of the run, in order of precedence.
std::variant<CaseSolution, RunOutcome> solve_case(const SoilColumn& column, double rain,
                                                  double zsat, RunReceiver& receiver) {
  const double ksat = column.ksat();
  CaseSolution solution;
  solution.milestones.zsat = zsat;
  if (zsat <= 0.0) {
    receiver.special_case(SpecialCase::water_table_at_surface);
    solution.milestones.zsat = 0.0;
  } else if (rain == 0.0) {
    receiver.special_case(SpecialCase::ponded_from_start);
    ponded_to_zsat(column, zsat, solution);
  } else if (rain > ksat && rain > 0.0) {
    return ponding_during_rain(column, rain, zsat, receiver);
  } else if (rain > 0.0 && rain <= ksat) {
    solution.milestones.cumfw = cumulative_at_saturation(column, zsat);
    solution.twp = solution.milestones.cumfw / rain;
  }
  return solution;
}

}  // namespace

std::variant<MilestoneSolution, RunOutcome> compute_milestones(const SoilColumn& column,
                                                               double rain, RunReceiver& receiver) {
  const double zsat = std::abs(column.wtd()) - std::abs(column.air_entry_head());
  receiver.rainfall(rain);
  auto solved = solve_case(column, rain, zsat, receiver);
  if (auto* end = std::get_if<RunOutcome>(&solved)) return *end;
  CaseSolution& solution = std::get<CaseSolution>(solved);
  Milestones& m = solution.milestones;
  m.tw = (m.tp - m.to) + solution.twp;
  return MilestoneSolution{m, InfiltrationModel(column, m.zsat, solution.ponded_time_to_zsat)};
}

}  // namespace kolvat
