// The storm calls of kolvat-engine.js:
//   readStorm(text)      a storm table's text read as a storm file is
//                        (sweep/storm_file.hpp): {starts (s), rains (m/s)}
//                        as arrays, or {error: "line N: rule", line} (line
//                        0 for the table as a whole);
//   runStorm(parameterText, wtd, starts, rains, storage, numerics,
//            tolerance)  a storm of steps (each start in s, its rain in m/s
//                        until the next) over the soil with its water table
//                        at wtd (m), surface water held up to `storage` (m),
//                        by the numerics named ("fixed" or "converged" at
//                        the tolerance): a plain object in SI units,
//     status, code, message  as for a constant-rain run; "storm_error"
//                        with `step` (from 0) and the rule it breaks for
//                        steps that are not a storm, "invalid_numerics";
//     rows               {time, rain, f, F, storage, runoff, cumRunoff,
//                        cumRain, z} as Float64Arrays, phase a string of
//                        one letter a row, event the rows' events by name
//                        (page_storm.hpp); at each row the state then and
//                        the rates of the interval that starts there;
//     pondingIntervals   [{start, end (NaN: still ponded), F_start, F_end,
//                        runoff, shift_time}];
//     totals             {rain, infiltration, runoff, storage} at the end;
//     summary            {zsat, tw (NaN: not reached), cumfw};
//                        (a run that ended early: no rows or intervals,
//                        totals and summary null);
//     warnings, numerics, errorEstimate (the rows' largest; null for the
//                        fixed rule), end (s).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "run/exit_status.hpp"
#include "run/run_record.hpp"
// The storm file reader comes with the batch tool's storm files: without
// it in the tree the engine has no readStorm, and the page runs the
// teaching storms only.
#if __has_include("sweep/storm_file.hpp")
#include "sweep/storm_file.hpp"
#define KOLVAT_PAGE_READS_STORM_TABLES 1
#endif
#include "web/js_values.hpp"
#include "web/page_storm.hpp"

namespace kolvat::web {
namespace {

using emscripten::val;

val rows_object(const std::vector<StormRow>& rows) {
  val object = val::object();
  const std::pair<const char*, double StormRow::*> columns[] = {
      {"time", &StormRow::t},
      {"rain", &StormRow::rain},
      {"f", &StormRow::f},
      {"F", &StormRow::F},
      {"storage", &StormRow::storage},
      {"runoff", &StormRow::runoff},
      {"cumRunoff", &StormRow::cum_runoff},
      {"cumRain", &StormRow::cum_rain},
      {"z", &StormRow::z}};
  for (const auto& [name, field] : columns) object.set(name, float64_column(rows, field));
  std::string phases;
  val events = val::array();
  for (const StormRow& row : rows) {
    phases.push_back(static_cast<char>(row.phase));
    events.call<void>("push", std::string(storm_event_name(row.event)));
  }
  object.set("phase", phases);
  object.set("event", events);
  return object;
}

val intervals_array(const std::vector<PondingInterval>& intervals) {
  val array = val::array();
  for (const PondingInterval& interval : intervals) {
    val object = val::object();
    object.set("start", interval.start);
    object.set("end", interval.end);
    object.set("F_start", interval.F_start);
    object.set("F_end", interval.F_end);
    object.set("runoff", interval.runoff);
    object.set("shift_time", interval.shift_time);
    array.call<void>("push", object);
  }
  return array;
}

val storm_object(const StormRun& run) {
  val totals = val::object();
  totals.set("rain", run.totals.rain);
  totals.set("infiltration", run.totals.infiltration);
  totals.set("runoff", run.totals.runoff);
  totals.set("storage", run.totals.storage);
  val summary = val::object();
  summary.set("zsat", run.zsat);
  summary.set("tw", run.tw);
  summary.set("cumfw", run.cumfw);
  val object = val::object();
  object.set("rows", rows_object(run.rows));
  object.set("pondingIntervals", intervals_array(run.ponding));
  object.set("totals", totals);
  object.set("summary", summary);
  return object;
}

val refused(const std::string& status, const std::string& message) {
  val object = val::object();
  object.set("status", status);
  object.set("message", message);
  return object;
}

#ifdef KOLVAT_PAGE_READS_STORM_TABLES
val read_storm(const std::string& text) {
  const std::variant<Storm, StormFileError> read = read_storm_text(text, "the storm table");
  val object = val::object();
  if (const auto* error = std::get_if<StormFileError>(&read)) {
    object.set("error", error->line == 0
                            ? error->rule
                            : "line " + std::to_string(error->line) + ": " + error->rule);
    object.set("line", error->line);
    return object;
  }
  val starts = val::array();
  val rains = val::array();
  for (const RainStep& step : std::get<Storm>(read).steps()) {
    starts.call<void>("push", step.start);
    rains.call<void>("push", step.rain);
  }
  object.set("starts", starts);
  object.set("rains", rains);
  return object;
}
#endif

val run_storm_of(const std::string& parameter_text, double wtd, val starts, val rains,
                 double storage, const std::string& numerics, double tolerance) {
  const std::optional<Numerics> chosen = numerics_named(numerics);
  if (!chosen)
    return refused("invalid_numerics", "numerics must be fixed or converged, not " + numerics);
  const auto times = emscripten::convertJSArrayToNumberVector<double>(starts);
  const auto intensities = emscripten::convertJSArrayToNumberVector<double>(rains);
  std::vector<RainStep> steps;
  for (std::size_t i = 0; i < times.size() && i < intensities.size(); ++i) {
    steps.push_back({times[i], intensities[i]});
  }
  StormResult storm = Storm::from_steps(std::move(steps));
  if (const auto* error = std::get_if<StormError>(&storm)) {
    val object = refused("storm_error", error->rule);
    object.set("step", error->step);
    return object;
  }
  const PageStormRun page_run = storm_run_for_page(
      {parameter_text, wtd, std::get<Storm>(std::move(storm)), storage, {*chosen, tolerance}});
  const RunOutcome& outcome = page_run.result.outcome;
  // A run that ended early has no rows, intervals, totals or summary.
  val result = page_run.result.run ? storm_object(*page_run.result.run) : storm_object(StormRun{});
  if (!page_run.result.run) {
    result.set("totals", val::null());
    result.set("summary", val::null());
  }
  result.set("status", std::string(run_status_name(outcome.status())));
  result.set("code", exit_status(outcome));
  result.set("message", outcome_message(outcome));
  val warnings = val::array();
  for (const std::string& warning : page_run.warnings) warnings.call<void>("push", warning);
  result.set("warnings", warnings);
  result.set("numerics", std::string(numerics_name(*chosen)));
  result.set("end", page_run.end);
  std::optional<double> estimate;
  if (*chosen == Numerics::converged && page_run.result.run) {
    estimate = 0.0;
    for (const StormRow& row : page_run.result.run->rows) {
      estimate = std::max(*estimate, row.error_estimate);
    }
  }
  result.set("errorEstimate", estimate ? val(*estimate) : val::null());
  return result;
}

}  // namespace
}  // namespace kolvat::web

EMSCRIPTEN_BINDINGS(kolvat_storm) {
  emscripten::function("runStorm", &kolvat::web::run_storm_of);
#ifdef KOLVAT_PAGE_READS_STORM_TABLES
  emscripten::function("readStorm", &kolvat::web::read_storm);
#endif
}
