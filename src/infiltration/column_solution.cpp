/*
 * Turns solved milestones into the row at a requested time, after classing that time as
 * rain-limited, ponded or saturated. solve_column picks one of two routes: the fixed rule, whose
 * rows come from the front searches called here, or the converged one, whose rows come from a
 * shared ConvergedColumn. Both end in a ColumnSolution, and row_at sends the time down the
 * matching route. The depth and bound handed to row_at are starting points for the fixed rule's
 * searches.
 */
#include "infiltration/column_solution.hpp"

#include <utility>

#include "infiltration/front_search.hpp"

namespace kolvat {

namespace {

constexpr double steps_to_tw = 200.0;
constexpr int table_rows = 200 + 10;         // the steps up to tw, and 10 past it
constexpr double min_time_step = 0.001;      // s
constexpr double before_tw_margin = -1e-05;  // s: t - tw at most this is before tw
constexpr double saturated_rate_factor = 0.02;

// With tw = 1000 s the step is 5 s and the 210 rows end at 1050 s. With tw = 0.1 s the quotient
// 0.0005 s is raised to 0.001 s, so the rows run on to 0.21 s.
double table_time_step(double tw) {
  const double dt = tw / steps_to_tw;
  if (tw == 0.0 || dt < min_time_step) return min_time_step;
  return dt;
}

}  // namespace

// The rate by the rule once the front has reached zsat, capped by the rain.
double saturated_phase_rate(const SoilColumn& column, double rain, SaturatedRate rate) {
  const double ksat = column.ksat();
  const double q = ksat / rate.divisor;
  double f = 0.0;
  switch (rate.rule) {
    case SaturatedRate::Rule::water_table_depth:
      f = (column.wtd() * saturated_rate_factor) * q;
      break;
    case SaturatedRate::Rule::saturated_conductivity:
      f = ksat;
      break;
    case SaturatedRate::Rule::fixed_fraction:
      f = saturated_rate_factor * q;
      break;
  }
  // A rate of 3e-6 m/s under a rain of 2e-6 m/s becomes 2e-6. A NaN rate fails the comparison and
  // also becomes the rain.
  if (rain > 0.0) f = f < rain ? f : rain;
  return f;
}

std::vector<double> table_times(double tw) {
  const double dt = table_time_step(tw);
  std::vector<double> times;
  times.reserve(table_rows);
  double t = dt;
  for (int row = 1; row <= table_rows; ++row) {
    times.push_back(t);
    // Repeated addition lets rounding build up, so row 200 may land just short of tw; phase_at
    // still classes it as saturated when the miss is under 1e-5 s.
    t = t + dt;
  }
  return times;
}

Phase phase_at(double t, const Milestones& m, bool rain_limited_until_tw) {
  // Tested first, so t = tp still counts as rain-limited. Without the second condition a rain that
  // never ponds would fall through to the ponded search once t passed tp.
  if (m.tp >= t || (rain_limited_until_tw && m.tw > t)) return Phase::rain_limited;
  if (t - m.tw <= before_tw_margin) return Phase::ponded;
  return Phase::saturated;
}

// Members initialise in declaration order: model_ takes over solution.model before the last two
// initialisers read the column through it, so model_ must stay declared ahead of them.
ColumnSolution::ColumnSolution(MilestoneSolution solution, double rain,
                               SaturatedRate saturated_rate)
    : case_(solution.ponding_case),
      milestones_(solution.milestones),
      model_(std::move(solution.model)),
      rain_(rain),
      rain_limited_until_tw_(model_.column().ksat() >= rain && rain != 0.0),
      saturated_phase_rate_(saturated_phase_rate(model_.column(), rain, saturated_rate)) {}

ColumnSolution::ColumnSolution(MilestoneSolution solution, double rain,
                               SaturatedRate saturated_rate,
                               std::shared_ptr<const ConvergedColumn> converged)
    : ColumnSolution(std::move(solution), rain, saturated_rate) {
  // Set even when converged is null: milestone_error tells the fixed rule from an exact converged
  // run by this flag, while row_at goes by the pointer alone.
  numerics_ = Numerics::converged;
  converged_ = std::move(converged);
}

std::optional<double> ColumnSolution::milestone_error() const {
  if (numerics_ == Numerics::fixed) return std::nullopt;
  return converged_ ? converged_->milestone_error() : 0.0;
}

Phase ColumnSolution::phase_at(double t) const {
  // The qualified name is needed because the member phase_at hides the free function inside the
  // class.
  return kolvat::phase_at(t, milestones_, rain_limited_until_tw_);
}

SearchResult<RowSolution> ColumnSolution::row_at(
    double t, double previous_depth, const MissingBracketHandler& on_missing_bracket) const {
  return row_at(t, RowStart{previous_depth}, on_missing_bracket);
}

SearchResult<RowSolution> ColumnSolution::row_at(
    double t, const RowStart& start, const MissingBracketHandler& on_missing_bracket) const {
  // Converged rows use neither the starting depth nor the bracket handler. The phase is decided
  // once here and imposed on both of the converged column's paths, so a time near tp or tw is not
  // compared across two phases.
  if (converged_) return converged_->row_at(t, phase_at(t), saturated_phase_rate_);
  switch (phase_at(t)) {
    case Phase::rain_limited:
      return rain_limited(t, start.depth, on_missing_bracket);
    case Phase::ponded:
      return ponded(t, start, on_missing_bracket);
    case Phase::saturated:
      break;
  }
  return saturated(t);
}

// All rain infiltrates; the front depth follows from F.
SearchResult<RowSolution> ColumnSolution::rain_limited(
    double t, double previous_depth, const MissingBracketHandler& on_missing_bracket) const {
  const double cumf = t * rain_;
  const SearchResult<double> z =
      search_front_for_infiltration(model_, cumf, previous_depth, on_missing_bracket);
  if (z.stopped()) return z.stop();
  return RowSolution{Phase::rain_limited, cumf, rain_, z.value()};
}

// The ponded solution with its clock shifted; f is the capacity at the
// search's last evaluation.
SearchResult<RowSolution> ColumnSolution::ponded(
    double t, const RowStart& start, const MissingBracketHandler& on_missing_bracket) const {
  // At tp the front is as deep as ponding from time 0 would have brought it by to. With tp = 100
  // s, to = 40 s and t = 150 s the search runs at 90 s.
  const double shifted_time = (t - milestones_.tp) + milestones_.to;
  const SearchResult<PondedFront> front = search_front_after_ponding(
      model_, shifted_time, start.depth, on_missing_bracket, start.ponded_time_bound);
  if (front.stopped()) return front.stop();
  const double z = front.value().z;
  const SoilColumn& column = model_.column();
  const double wtd = column.wtd();
  const double wetted_water = column.theta_integral(wtd - z, wtd);
  // F is the pore space filled down to z: the saturated content times the depth, less the water
  // already held there. With ths = 0.4, z = 0.5 m and 0.12 m already held, F is 0.08 m.
  return RowSolution{Phase::ponded, column.ths() * z - wetted_water, front.value().finf, z,
                     front.value().time_bound};
}

RowSolution ColumnSolution::saturated(double t) const {
  const double f = saturated_phase_rate_;
  return {Phase::saturated, (t - milestones_.tw) * f + milestones_.cumfw, f, milestones_.zsat};
}

namespace {

// The converged solution: the fixed rule's where the milestones are exact
// (all 0, or a rain of no solution), the converged column's elsewhere.
SearchResult<ColumnSolution> solve_converged(const SoilColumn& column, double rain,
                                             SaturatedRate saturated_rate, double tolerance) {
  if (auto refused = tolerance_error(tolerance)) return SearchStop{UnsolvedEquations{*refused}};
  const PondingCase case_ = ponding_case(column, rain);
  if (case_ == PondingCase::water_table_at_surface || case_ == PondingCase::no_solution) {
    SearchResult<MilestoneSolution> exact =
        solve_milestones(column, rain, [](const MissingBracket&) { return false; });
    if (exact.stopped()) return exact.stop();
    // The null pointer makes row_at use the fixed rule's functions, while numerics() still answers
    // converged.
    return ColumnSolution(std::move(exact.value()), rain, saturated_rate, nullptr);
  }
  auto solved = ConvergedColumn::solve(column, rain, case_, tolerance);
  if (auto* failure = std::get_if<UnsolvedEquations>(&solved)) return SearchStop{*failure};
  auto converged =
      std::make_shared<const ConvergedColumn>(std::move(std::get<ConvergedColumn>(solved)));
  // m refers into the object the shared pointer owns, so moving the pointer below leaves it valid.
  const Milestones& m = converged->milestones();
  MilestoneSolution milestones{case_, m, InfiltrationModel(column, m.zsat, std::nullopt)};
  return ColumnSolution(std::move(milestones), rain, saturated_rate, std::move(converged));
}

}  // namespace

SearchResult<ColumnSolution> solve_column(const SoilColumn& column, double rain,
                                          SaturatedRate saturated_rate,
                                          const MissingBracketHandler& on_missing_bracket,
                                          const NumericsOptions& numerics) {
  if (numerics.numerics == Numerics::converged) {
    return solve_converged(column, rain, saturated_rate, numerics.tolerance);
  }
  SearchResult<MilestoneSolution> milestones = solve_milestones(column, rain, on_missing_bracket);
  if (milestones.stopped()) return milestones.stop();
  return ColumnSolution(std::move(milestones.value()), rain, saturated_rate);
}

}  // namespace kolvat
