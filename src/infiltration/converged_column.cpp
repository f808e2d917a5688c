/*
 * Solves the same column twice, on a fine reported path and a coarser check path, and takes the
 * gap between the two answers as the error. solve builds both paths, derives milestones on each
 * and refuses the result when their estimate exceeds the tolerance. row_at repeats the comparison
 * for a single time and returns the reported row. Each path must be used with its own milestones,
 * or the comparison would no longer measure two independent solutions.
 */
#include "infiltration/converged_column.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "infiltration/column_solution.hpp"

namespace kolvat {

namespace {

constexpr double rounding_allowance = 16.0 * std::numeric_limits<double>::epsilon();
constexpr double reported_share = 1.0 / 2000.0;  // of the tolerance, per panel
constexpr double check_share = 1.0 / 20.0;
// The first cuts fall at fifths of zsat here and at quarters for the check, so the two paths start
// with no interior boundary in common.
constexpr int reported_panels = 5;
constexpr int check_panels = 4;  // a different first partition

std::string number(double x) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

// The relative difference of a value from its check.
double relative_difference(double reported, double check) {
  if (reported == check) return 0.0;
  // The floor keeps the division defined when the reported value is 0; a check of 1e-10 then gives
  // a huge difference. In the ordinary case 2.0 against 2.002 gives 0.001.
  const double scale = std::max(std::abs(reported), std::numeric_limits<double>::min());
  return std::abs(reported - check) / scale;
}

// The milestones on one path, case by case as the fixed rule takes them.
Milestones milestones_on(const FrontPath& path, PondingCase case_, double rain) {
  Milestones m;
  m.zsat = path.zsat();
  double twp = 0.0;
  switch (case_) {
    case PondingCase::ponds_during_rain: {
      const double zp = path.ponding_depth(rain);
      const double candidate = path.infiltration(zp) / rain;
      // A ponding time under the threshold leaves tp and to at their initial values, so the run is
      // then treated like one ponded from the start.
      if (!(candidate < min_time_to_ponding)) {
        m.tp = candidate;
        m.to = path.ponded_time(zp);
      }
      twp = path.ponded_time(m.zsat);
      m.cumfw = path.infiltration(m.zsat);
      break;
    }
    case PondingCase::ponded_from_start:
      twp = path.ponded_time(m.zsat);
      m.cumfw = path.infiltration(m.zsat);
      break;
    default:  // never ponds
      m.cumfw = path.infiltration(m.zsat);
      // The rain enters in full until the front reaches zsat, so 0.1 m of water at 1e-5 m/s takes
      // 10000 s.
      twp = m.cumfw / rain;
      break;
  }
  // twp is counted on the clock of ponding from time 0, and tp - to moves it to the run's clock.
  // With tp = 100 s, to = 40 s and twp = 400 s, tw is 460 s.
  m.tw = (m.tp - m.to) + twp;
  return m;
}

RowSolution row_on(const FrontPath& path, const Milestones& m, double rain, double t, Phase phase,
                   double saturated_rate) {
  switch (phase) {
    case Phase::rain_limited: {
      const double cumf = t * rain;
      return {Phase::rain_limited, cumf, rain, path.depth_for_infiltration(cumf)};
    }
    case Phase::ponded: {
      // The path inverts the ponded time to a depth; F and f are then read at that same z, so the
      // row's values belong together.
      const double z = path.depth_for_ponded_time((t - m.tp) + m.to);
      return {Phase::ponded, path.infiltration(z), path.capacity(z), z};
    }
    case Phase::saturated:
      break;
  }
  return {Phase::saturated, (t - m.tw) * saturated_rate + m.cumfw, saturated_rate, m.zsat};
}

}  // namespace

double relative_error_estimate(std::initializer_list<std::pair<double, double>> values) {
  double largest = 0.0;
  for (const auto& [reported, check] : values) {
    largest = std::max(largest, relative_difference(reported, check));
  }
  // The allowance, about 3.6e-15, is added even when the pairs agree exactly, so a tolerance below
  // it cannot be met.
  return largest + rounding_allowance;
}

// A tolerance of 1e-6 asks for 5e-10 per panel here and 5e-8 in the check, a factor of 100 between
// them.
PathOptions reported_path_options(double tolerance) {
  return {tolerance * reported_share, reported_panels};
}

PathOptions check_path_options(double tolerance) {
  return {tolerance * check_share, check_panels};
}

UnsolvedEquations above_tolerance(const char* what, double error, double tolerance) {
  return {std::string("the error estimate ") + number(error) + " of " + what +
          " exceeds the tolerance " + number(tolerance)};
}

std::variant<ConvergedColumn, UnsolvedEquations> ConvergedColumn::solve(const SoilColumn& column,
                                                                        double rain,
                                                                        PondingCase case_,
                                                                        double tolerance) {
  const auto solved = [&](const PathOptions& options) -> std::variant<Solved, UnsolvedEquations> {
    PathResult path = FrontPath::build(column, options);
    if (auto* failure = std::get_if<PathFailure>(&path)) return UnsolvedEquations{failure->cause};
    FrontPath& built = std::get<FrontPath>(path);
    // Taken before the path is moved into the result, since milestones_on reads its panels.
    const Milestones m = milestones_on(built, case_, rain);
    return Solved{std::move(built), m};
  };
  auto reported = solved(reported_path_options(tolerance));
  if (auto* failure = std::get_if<UnsolvedEquations>(&reported)) return *failure;
  auto check = solved(check_path_options(tolerance));
  if (auto* failure = std::get_if<UnsolvedEquations>(&check)) return *failure;
  ConvergedColumn solution(std::move(std::get<Solved>(reported)),
                           std::move(std::get<Solved>(check)), rain, tolerance);
  if (!(solution.milestone_error_ <= tolerance)) {
    return above_tolerance("the milestones", solution.milestone_error_, tolerance);
  }
  return solution;
}

ConvergedColumn::ConvergedColumn(Solved reported, Solved check, double rain, double tolerance)
    : reported_(std::move(reported)), check_(std::move(check)), rain_(rain), tolerance_(tolerance) {
  const Milestones& r = reported_.milestones;
  const Milestones& c = check_.milestones;
  // zsat is left out because both paths compute it from the same column by the same subtraction.
  milestone_error_ =
      relative_error_estimate({{r.tp, c.tp}, {r.to, c.to}, {r.tw, c.tw}, {r.cumfw, c.cumfw}});
}

SearchResult<RowSolution> ConvergedColumn::row_at(double t, Phase phase,
                                                  double saturated_rate) const {
  RowSolution row = row_on(reported_.path, reported_.milestones, rain_, t, phase, saturated_rate);
  const RowSolution check = row_on(check_.path, check_.milestones, rain_, t, phase, saturated_rate);
  // In the saturated phase both rows carry the same rate, so the estimate there reflects F alone,
  // through tw and cumfw.
  const double rate_and_water = relative_error_estimate({{row.F, check.F}, {row.f, check.f}});
  if (!(rate_and_water <= tolerance_)) {
    return SearchStop{above_tolerance("the row", rate_and_water, tolerance_)};
  }
  // The depth, ill-conditioned where a rain-limited front nears zsat
  // (dF/dz vanishes there for Brooks-Corey: a rounding of F moves z by its
  // square root), keeps its honest estimate without ending the run.
  row.error_estimate = std::max(rate_and_water, relative_error_estimate({{row.z, check.z}}));
  return row;
}

}  // namespace kolvat
