// kolvat-engine.js: the page's engine as a WebAssembly module with two
// calls. check(parameterText, wtd, rain, setim) gives the input checks'
// findings, an array of {severity ("error" or "warning"), field (the
// documented name: WTD, rain, setim, ksat, ths, ...), value, text ("FIELD =
// VALUE UNIT: RULE")}: the numbers' errors, then, when they may run, the
// soil's errors and the water table's warning. run(parameterText, wtd,
// rain, setim), setim a number or undefined, returns a plain object in the
// run layer's SI units:
//   status, code, message  as the batch tool names them (ok, no_bracket,
//                          not_converged, read_error), the executable's
//                          exit status, and why the run ended early;
//   report                 the bytes kolvat prints, as a string;
//   summary                {tp, to, zsat, tw, cumfw}, or null before it;
//   warnings               the parameter warnings, as printed;
//   rows                   {time, F, f, z} as Float64Arrays, and phase, a
//                          string of one letter a row (A, B, C);
//   ponding                the ponding case as runs.csv names it
//                          (from_start, during_rain, never, saturated), or
//                          null before it;
//   numerics, errorEstimate  "fixed" or "converged", and a converged run's
//                          relative error estimate (null for the fixed rule).
// runWith(parameterText, wtd, rain, setim, numerics, tolerance) is run by
// the numerics named ("fixed" or "converged", the tolerance in [1e-14,
// 1e-3]); other numerics give {status: "invalid_numerics", message}.
// runId(soil, wtd, rain, setim) gives the id the batch tool gives that run;
// rowsCsv(id, rows) the rows (as run gives them) as rows.csv holds them;
// unitLists() the units the page offers, by kind: {rain, time,
// conductivity, inverse_length, depth}, each [{name, factor, siMultiply,
// siDivide}]: one of the unit is siMultiply / siDivide SI units, exactly;
// typedInSi(text, kind, unit) a value of such a kind typed in one of its
// units, in SI as the batch tool and Python convert it, or null. (The
// soil's curves are soil_module.cpp's soilCurves.)
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

#include "run/exit_status.hpp"
#include "run/input_checks.hpp"
#include "sweep/result_schema.hpp"
#include "sweep/run_id.hpp"
#include "sweep/unit_conversions.hpp"
#include "web/js_values.hpp"
#include "web/page_rows_csv.hpp"
#include "web/page_run.hpp"
#include "web/page_units.hpp"

namespace kolvat::web {
namespace {

using emscripten::val;

val rows_object(const std::vector<SolutionRow>& rows) {
  std::string phases;
  for (const SolutionRow& row : rows) phases.push_back(static_cast<char>(row.phase));
  val object = val::object();
  object.set("time", float64_column(rows, &SolutionRow::time));
  object.set("F", float64_column(rows, &SolutionRow::F));
  object.set("f", float64_column(rows, &SolutionRow::f));
  object.set("z", float64_column(rows, &SolutionRow::z));
  object.set("phase", phases);
  return object;
}

val summary_object(const std::optional<Milestones>& milestones) {
  if (!milestones) return val::null();
  val object = val::object();
  object.set("tp", milestones->tp);
  object.set("to", milestones->to);
  object.set("zsat", milestones->zsat);
  object.set("tw", milestones->tw);
  object.set("cumfw", milestones->cumfw);
  return object;
}

std::optional<double> time_of(const val& setim) {
  return setim.isNumber() ? std::optional<double>(setim.as<double>()) : std::nullopt;
}

val check(const std::string& parameter_text, double wtd, double rain, val setim) {
  val findings = val::array();
  for (const InputFinding& f :
       check_inputs({{wtd, rain, time_of(setim)}, ParameterSource::in_memory(parameter_text)})) {
    val finding = val::object();
    finding.set("severity", std::string(f.severity == Severity::error ? "error" : "warning"));
    finding.set("field", std::string(f.field));
    finding.set("value", f.value);
    finding.set("text", f.text());
    findings.call<void>("push", finding);
  }
  return findings;
}

val run_with(const std::string& parameter_text, double wtd, double rain, val setim,
             const std::string& numerics, double tolerance) {
  const std::optional<double> time = time_of(setim);
  const std::optional<Numerics> chosen = numerics_named(numerics);
  if (!chosen) {
    val refused = val::object();
    refused.set("status", std::string("invalid_numerics"));
    refused.set("message", "numerics must be fixed or converged, not " + numerics);
    return refused;
  }
  const RunResult page_run = run_for_page({parameter_text, wtd, rain, time, {*chosen, tolerance}});
  const RunRecord& record = page_run.record;
  val warnings = val::array();
  for (const std::string& warning : record.warnings) warnings.call<void>("push", warning);
  val result = val::object();
  result.set("status", std::string(run_status_text(page_run)));
  result.set("code", exit_status(record.outcome));
  result.set("message", outcome_message(record.outcome));
  result.set("report", page_run.report);
  result.set("summary", summary_object(record.milestones));
  result.set("warnings", warnings);
  result.set("rows", rows_object(record.rows));
  const auto ponding = ponding_case_text(page_run);
  result.set("ponding", ponding ? val(std::string(*ponding)) : val::null());
  result.set("numerics", std::string(numerics_name(record.numerics)));
  result.set("errorEstimate", record.error_estimate ? val(*record.error_estimate) : val::null());
  return result;
}

val run(const std::string& parameter_text, double wtd, double rain, val setim) {
  return run_with(parameter_text, wtd, rain, setim, "fixed", default_tolerance);
}

std::string run_id_of(const std::string& soil, double wtd, double rain, val setim) {
  return run_id(soil, wtd, rain, time_of(setim));
}

// The rows come back as run gave them: every double is the run's own.
std::string rows_csv_of(const std::string& id, val rows) {
  const auto time = emscripten::convertJSArrayToNumberVector<double>(rows["time"]);
  const auto F = emscripten::convertJSArrayToNumberVector<double>(rows["F"]);
  const auto f = emscripten::convertJSArrayToNumberVector<double>(rows["f"]);
  const auto z = emscripten::convertJSArrayToNumberVector<double>(rows["z"]);
  const auto phases = rows["phase"].as<std::string>();
  RunResult run;
  run.id = id;
  for (std::size_t i = 0; i < time.size() && i < phases.size(); ++i) {
    run.record.rows.push_back(
        {static_cast<int>(i + 1), static_cast<Phase>(phases[i]), time[i], F[i], f[i], z[i]});
  }
  return web::rows_csv(run);
}

// A value typed as `text` in a unit of a kind (rain, time, conductivity,
// inverse_length), in SI, rounded once, as the batch tool and Python
// convert it; null for an unknown kind or unit or a text that is not one
// number.
val typed_in_si_of(const std::string& text, const std::string& kind, const std::string& unit) {
  const std::optional<double> value = typed_in_si_of_kind(text, kind, unit);
  return value ? val(*value) : val::null();
}

val unit_lists() {
  val lists = val::object();
  for (const char* kind : {"rain", "time", "conductivity", "inverse_length", "depth"}) {
    val list = val::array();
    const std::span<const Unit> units = *units_of_kind(kind);
    for (const Unit& unit : units) {
      val entry = val::object();
      entry.set("name", std::string(unit.name));
      entry.set("factor", unit.factor);
      entry.set("siMultiply", unit.si_multiply);
      entry.set("siDivide", unit.si_divide);
      list.call<void>("push", entry);
    }
    lists.set(kind, list);
  }
  return lists;
}

}  // namespace
}  // namespace kolvat::web

EMSCRIPTEN_BINDINGS(kolvat_engine) {
  emscripten::function("check", &kolvat::web::check);
  emscripten::function("run", &kolvat::web::run);
  emscripten::function("runId", &kolvat::web::run_id_of);
  emscripten::function("rowsCsv", &kolvat::web::rows_csv_of);
  emscripten::function("typedInSi", &kolvat::web::typed_in_si_of);
  emscripten::function("runWith", &kolvat::web::run_with);
  emscripten::function("unitLists", &kolvat::web::unit_lists);
}
