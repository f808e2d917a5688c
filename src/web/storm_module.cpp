// The storm calls of kolvat-engine.js:
//   readStorm(text)      a storm table's text read as a storm file is
//                        (sweep/storm_file.hpp): {starts (s), rains (m/s)}
//                        as arrays, or {error: "line N: rule", line} (line
//                        0 for the table as a whole);
//   runStorm(parameterText, wtd, starts, rains, storage, numerics,
//            tolerance, id, stormName)  a storm of steps (each start in s, its rain in m/s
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
//                        fixed rule), end (s);
//     rowsCsv            the rows as the batch tool's storm_rows.csv holds
//                        them, each line beginning with `id`.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "run/exit_status.hpp"
#include "run/run_record.hpp"
#include "sweep/result_csv_line.hpp"
#include "sweep/result_schema.hpp"
#include "sweep/storm_file.hpp"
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
    events.call<void>("push", std::string(storm_event_text(row.event)));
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

val run_storm_of(const std::string& parameter_text, double wtd, val starts, val rains,
                 double storage, const std::string& numerics, double tolerance,
                 const std::string& id, const std::string& storm_name) {
  const std::optional<Numerics> chosen = numerics_named(numerics);
  if (!chosen) {
    return refused("invalid_numerics", "numerics must be fixed or converged, not " + numerics);
  }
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
  const PageStormRun page_run = storm_run_for_page({id,
                                                    storm_name,
                                                    parameter_text,
                                                    wtd,
                                                    std::get<Storm>(std::move(storm)),
                                                    storage,
                                                    {*chosen, tolerance}});
  const RunResult& run = page_run.result;
  const std::optional<StormRun>& made = run.storm->run;
  // A run that ended early has no rows, intervals, totals or summary.
  val result = storm_object(made ? *made : StormRun{});
  if (!made) {
    result.set("totals", val::null());
    result.set("summary", val::null());
  }
  result.set("status", std::string(run_status_text(run)));
  result.set("code", exit_status(run.record.outcome));
  result.set("message", outcome_message(run.record.outcome));
  val warnings = val::array();
  for (const std::string& warning : run.record.warnings) warnings.call<void>("push", warning);
  result.set("warnings", warnings);
  result.set("numerics", std::string(numerics_name(*chosen)));
  result.set("end", page_run.end);
  const std::optional<double>& estimate = run.record.error_estimate;
  result.set("errorEstimate", estimate ? val(*estimate) : val::null());
  std::string csv = storm_rows_csv_header();
  append_storm_rows_csv_lines(csv, run);
  result.set("rowsCsv", csv);
  return result;
}

}  // namespace
}  // namespace kolvat::web

EMSCRIPTEN_BINDINGS(kolvat_storm) {
  emscripten::function("runStorm", &kolvat::web::run_storm_of);
  emscripten::function("readStorm", &kolvat::web::read_storm);
}
