/*
 * Runs one storm over a soil column, from the options to rows, ponding intervals and totals.
 * run_storm checks the options, settles the course settings and takes one of three routes: a
 * saturated course without a front, a reported and a check run on two converged paths, or one run
 * by the fixed rule. The routes meet in assembled, which turns a solved course into a run. A stop
 * at any stage is returned in place of the run.
 */
#include "infiltration/storm_run.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "infiltration/milestones.hpp"
#include "infiltration/storm_course.hpp"
#include "infiltration/storm_error_estimate.hpp"
#include "infiltration/storm_fixed_front.hpp"
#include "infiltration/storm_path_front.hpp"
#include "infiltration/storm_rows.hpp"
#include "infiltration/wetting_front.hpp"

namespace kolvat {

namespace {

// The run's end: as given, or the later of the last step's start and the
// last requested time.
double end_of(const Storm& storm, const StormOptions& options) {
  if (!std::isnan(options.end)) return options.end;
  // Needs a storm with at least one step.
  const double last_step = storm.steps().back().start;
  if (options.output_times.empty()) return last_step;
  // With a last step at 3600 s, a last requested time of 7200 s ends the run at 7200 s, and one of
  // 1800 s ends it at 3600 s.
  return std::max(last_step, options.output_times.back());
}

// `front` is null for the saturated course. The course is taken by value, so its ponding intervals
// can be moved into the run after the rows are built.
SearchResult<StormRun> assembled(SearchResult<StormCourse> solved, const FrontModel* front,
                                 const StormOptions& options, double zsat) {
  if (solved.stopped()) return solved.stop();
  StormCourse& course = solved.value();
  SearchResult<std::vector<StormRow>> rows =
      storm_rows(course, front, options.output_times, options.depression_storage);
  if (rows.stopped()) return rows.stop();
  StormRun run;
  run.rows = std::move(rows.value());
  run.ponding = std::move(course.ponding);
  run.zsat = zsat;
  run.tw = course.tw;
  run.cumfw = front ? front->infiltration_at_zsat() : 0.0;
  const StormState& last = course.last;
  // The order must follow StormTotals' fields: all four are doubles, so a swap would still
  // compile.
  run.totals = {last.rain, last.F, last.runoff, last.storage};
  return run;
}

SearchResult<StormRun> on_front(const FrontModel& front, const Storm& storm,
                                const CourseSettings& settings, const StormOptions& options) {
  return assembled(storm_course(front, storm, settings), &front, options, front.zsat());
}

SearchResult<StormRun> fixed_rule(const SoilColumn& column, const Storm& storm, double zsat,
                                  const CourseSettings& settings, const StormOptions& options,
                                  const MissingBracketHandler& on_missing_bracket) {
  // The front keeps a reference to this local model, so the model is declared first and lives
  // until the run is done.
  const InfiltrationModel model(column, zsat, ponded_travel_time(column, 0.0, zsat));
  const FixedRuleFront front(model, on_missing_bracket);
  return on_front(front, storm, settings, options);
}

std::variant<FrontPath, UnsolvedEquations> path_of(const SoilColumn& column,
                                                   const PathOptions& options) {
  PathResult path = FrontPath::build(column, options);
  if (auto* failure = std::get_if<PathFailure>(&path)) return UnsolvedEquations{failure->cause};
  return std::get<FrontPath>(std::move(path));
}

// On the reported path and on its check (converged_column.hpp), the rows'
// estimates from their differences.
SearchResult<StormRun> converged(const SoilColumn& column, const Storm& storm,
                                 const CourseSettings& settings, const StormOptions& options,
                                 double tolerance) {
  // Both paths are built before either storm run, so a path that cannot be solved costs no run.
  auto reported_path = path_of(column, reported_path_options(tolerance));
  if (auto* failure = std::get_if<UnsolvedEquations>(&reported_path)) return SearchStop{*failure};
  auto check_path = path_of(column, check_path_options(tolerance));
  if (auto* failure = std::get_if<UnsolvedEquations>(&check_path)) return SearchStop{*failure};
  // The fronts refer into the two variants above, which must stay in place until both runs are
  // finished.
  const PathFront reported_front(std::get<FrontPath>(reported_path));
  const PathFront check_front(std::get<FrontPath>(check_path));
  SearchResult<StormRun> reported = on_front(reported_front, storm, settings, options);
  if (reported.stopped()) return reported;
  const SearchResult<StormRun> check = on_front(check_front, storm, settings, options);
  if (check.stopped()) return check.stop();
  // Writes the estimates into the reported rows; the check run is then dropped.
  if (auto failure = estimate_errors(reported.value(), check.value(), tolerance)) {
    return SearchStop{*failure};
  }
  return reported;
}

}  // namespace

std::optional<StormOptionsError> storm_options_error(const StormOptions& options) {
  const double D = options.depression_storage;
  if (!(std::isfinite(D) && D >= 0.0)) {
    return StormOptionsError{"depression_storage", D,
                             "the depression storage must be a finite "
                             "number at least 0"};
  }
  const std::vector<double>& times = options.output_times;
  for (std::size_t k = 0; k < times.size(); ++k) {
    const std::string which = "requested time " + std::to_string(k + 1);
    if (!(std::isfinite(times[k]) && times[k] >= 0.0)) {
      return StormOptionsError{"output_times", times[k],
                               "the " + which + " must be a finite number at least 0"};
    }
    // Equal times pass: 0, 60, 60 is accepted, while 0, 60, 30 is refused at requested time 3.
    if (k > 0 && times[k] < times[k - 1]) {
      return StormOptionsError{"output_times", times[k],
                               "the " + which + " is earlier than the one before"};
    }
  }
  if (!std::isnan(options.end)) {
    if (!(std::isfinite(options.end) && options.end >= 0.0)) {
      return StormOptionsError{"end", options.end, "the end must be a finite number at least 0"};
    }
    // The loop above has shown the times to ascend, so the last is the latest. An end equal to it
    // passes.
    if (!times.empty() && times.back() > options.end) {
      return StormOptionsError{"end", options.end, "the end is before the last requested time"};
    }
  }
  return std::nullopt;
}

SearchResult<StormRun> run_storm(const SoilColumn& column, const Storm& storm,
                                 SaturatedRate saturated_rate, const StormOptions& options,
                                 const NumericsOptions& numerics,
                                 const MissingBracketHandler& on_missing_bracket) {
  // Comes before end_of, which takes the last requested time as the latest.
  if (auto refused = storm_options_error(options)) {
    return SearchStop{UnsolvedEquations{std::move(refused->rule)}};
  }
  if (numerics.numerics == Numerics::converged) {
    if (auto refused = tolerance_error(numerics.tolerance)) {
      return SearchStop{UnsolvedEquations{*refused}};
    }
  }
  // One set of settings serves both converged runs, so they share their end and requested times
  // and their rows can be paired.
  const CourseSettings settings{
      options.output_times, options.depression_storage, end_of(storm, options),
      saturated_phase_rate(column, 0.0, saturated_rate), options.rows_at_steps};
  const double zsat = saturated_zone_depth(column);
  // Comes before the numerics are chosen, as the fixed front needs zsat above 0. Converged
  // numerics build no path here either, and the rows keep an estimate of 0.
  if (!(zsat > 0.0)) {
    return assembled(saturated_course(storm, settings), nullptr, options, 0.0);
  }
  if (numerics.numerics == Numerics::converged) {
    return converged(column, storm, settings, options, numerics.tolerance);
  }
  // Stands in for an absent handler: false declines to go on, so the search stops. Only the fixed
  // rule takes a handler.
  const MissingBracketHandler refuse = [](const MissingBracket&) { return false; };
  return fixed_rule(column, storm, zsat, settings, options,
                    on_missing_bracket ? on_missing_bracket : refuse);
}

}  // namespace kolvat
