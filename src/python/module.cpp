// _kolvat: the engine of kolvat for the Python package. A client of the
// sweep layer: a run is recorded in memory with its report, a sweep runs on
// the sweep engine, so that every number and byte is the executable's.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "infiltration/column_solution.hpp"
#include "python/input_findings.hpp"
#include "python/readers.hpp"
#include "python/result_columns.hpp"
#include "python/soil_curves.hpp"
#include "python/sweep_plan.hpp"
#include "report/report_units.hpp"
#include "run/exit_status.hpp"
#include "sweep/recorded_run.hpp"
#include "sweep/result_schema.hpp"
#include "sweep/shipped_soil_hint.hpp"
#include "sweep/sweep.hpp"
#include "sweep/unit_conversions.hpp"
#include "textio/shortest_number.hpp"

namespace py = pybind11;

namespace kolvat::python {

namespace {

// How often a waiting sweep looks for a signal (Ctrl-C).
constexpr std::chrono::milliseconds signal_poll{50};

// How many runs a sweep submits at once while it fills its window.
constexpr std::size_t submit_group = 64;

// The milestone columns of the run's line, NaN where a milestone does not
// exist; None when the run ended before its summary.
py::object milestones_of(const RunResult& run) {
  if (!run.record.milestones) return py::none();
  py::list values;
  for (const RunColumn& column : run_columns()) {
    if (column.role != ColumnRole::milestone) continue;
    const Cell cell = column.value(run);
    const double* value = std::get_if<double>(&cell);
    values.append(value ? *value : std::numeric_limits<double>::quiet_NaN());
  }
  return py::tuple(values);
}

// With times, the run's rows at those times and no report: it is no one
// run of the executable.
// The numerics a run or a sweep was asked for: "fixed" or "converged" at a
// tolerance in [1e-14, 1e-3]; ValueError otherwise.
NumericsOptions numerics_of(const std::string& name, double tolerance) {
  const std::optional<Numerics> numerics = numerics_named(name);
  if (!numerics) throw py::value_error("numerics must be \"fixed\" or \"converged\", not " + name);
  if (auto refused = tolerance_error(tolerance)) throw py::value_error(*refused);
  return {*numerics, tolerance};
}

py::dict run_one(const std::string& text, double wtd, double rain, std::optional<double> setim,
                 bool search_on, const std::vector<double>& times, const std::string& numerics,
                 double tolerance) {
  const RunConfig config{
      {wtd, rain, setim}, ParameterSource::in_memory(text), numerics_of(numerics, tolerance)};
  RunResult result;
  {
    py::gil_scoped_release release;
    // A Soil is checked when it is made: one made with check=False runs.
    result = record_run_at(
        config, times, {.report = times.empty(), .search_on = search_on, .run_invalid_soil = true});
  }
  ResultColumns columns;
  columns.add(result);
  py::dict d;
  d["status"] = std::string(run_status_text(result));
  d["code"] = exit_status(result.record.outcome);
  d["message"] = outcome_message(result.record.outcome);
  d["milestones"] = milestones_of(result);
  d["ponding"] = ponding_case_text(result);
  d["warnings"] = run_warnings(result);
  d["rows"] = columns.rows();
  d["numerics"] = std::string(numerics_name(result.record.numerics));
  d["error_estimate"] = result.record.error_estimate;
  d["report"] = py::bytes(result.report);
  return d;
}

// Which runs of the product a call makes: `count` of them from `first`, so
// that a sweep spread over a cluster makes its parts apart.
struct PlanPart {
  std::size_t first = 0;
  std::size_t count = 0;
};

// The sweep's threads started, or a Python error that says how many the
// system refused (a limit on processes or on memory), so that the caller can
// ask for fewer.
std::unique_ptr<Sweep> started(SweepOptions options) {
  const std::size_t threads = options.threads;
  try {
    return std::make_unique<Sweep>(std::move(options));
  } catch (const std::system_error& error) {
    throw std::runtime_error("the sweep could not start its " + std::to_string(threads) +
                             " threads (" + error.what() +
                             "): the system allows no more; ask for fewer with jobs=");
  }
}

// The columns of a sweep's runs, and the Python error that stopped it (None
// when it ran to the end).
struct SweepColumns {
  ResultColumns columns;
  py::object interruption = py::none();
};

// Cancels the sweep, waits for the runs under way, keeping them with the
// runs done, and takes the Python error that is set (KeyboardInterrupt, or
// the progress callback's) as the interruption, for the caller to raise with
// the finished runs.
void stop(Sweep& sweep, SweepColumns& made) {
  py::error_already_set error;  // fetched: the error indicator is clear again
  sweep.cancel();
  {
    py::gil_scoped_release release;
    while (sweep.pending() != 0) {
      for (const RunResult& done : sweep.take(signal_poll)) made.columns.add(done);
    }
  }
  made.interruption = error.value();
}

// The part's runs in product order, a bounded window ahead of the results
// taken, with the GIL released while it works; at least every
// `signal_poll` Python may handle a signal (Ctrl-C cancels the sweep, waits
// for the runs under way and ends with KeyboardInterrupt as the
// interruption, beside the runs finished) and hears of the runs done, when
// it asked to.
SweepColumns run_sweep(const SweepPlan& plan, PlanPart part, SweepOptions options,
                       const py::object& progress) {
  SweepColumns made;
  const std::unique_ptr<Sweep> started_sweep = started(std::move(options));
  Sweep& sweep = *started_sweep;
  const std::size_t window = sweep.window();
  std::size_t submitted = 0;
  std::size_t taken = 0;
  std::size_t reported = 0;
  while (taken < part.count) {
    {
      py::gil_scoped_release release;
      const auto until = std::chrono::steady_clock::now() + signal_poll;
      while (taken < part.count && std::chrono::steady_clock::now() < until) {
        while (submitted < part.count && submitted - taken < window) {
          std::vector<SweepRun> runs;
          while (runs.size() < submit_group && submitted < part.count &&
                 submitted - taken < window) {
            runs.push_back(plan.at(part.first + submitted++));
          }
          sweep.submit(std::move(runs));
        }
        for (const RunResult& done : sweep.take(signal_poll)) {
          made.columns.add(done);
          ++taken;
        }
      }
    }
    if (PyErr_CheckSignals() != 0) {
      stop(sweep, made);
      return made;
    }
    if (!progress.is_none() && taken != reported) {
      reported = taken;
      try {
        progress(taken);
      } catch (py::error_already_set& error) {
        error.restore();
        stop(sweep, made);
        return made;
      }
    }
  }
  return made;
}

// A case as Python gives it: (soil index, wtd, rain, setim or None).
using CaseTuple = std::tuple<std::size_t, double, double, std::optional<double>>;

std::vector<SweepCase> sweep_cases(const std::vector<CaseTuple>& cases, std::size_t soils) {
  std::vector<SweepCase> made;
  made.reserve(cases.size());
  for (const auto& [soil, wtd, rain, setim] : cases) {
    if (soil >= soils) throw py::value_error("a case names a soil past the last");
    made.push_back({soil, wtd, rain, setim});
  }
  return made;
}

// The ids' values as typed, as Python gives them: the units as ids show
// them, (rains, setims) of the product or (rain, setim) of each case.
using TypedCase = std::pair<double, std::optional<double>>;

TypedIds typed_ids(std::string rain_unit, std::string time_unit, std::vector<double> rains,
                   std::vector<double> setims, std::vector<TypedCase> cases) {
  return {std::move(rain_unit), std::move(time_unit), std::move(rains), std::move(setims),
          std::move(cases)};
}

py::tuple sweep(const std::vector<std::pair<std::string, std::string>>& soils,
                std::vector<double> wtds, std::vector<double> rains,
                std::optional<std::vector<double>> setims, unsigned jobs, bool search_on,
                std::optional<std::size_t> first, std::optional<std::size_t> count,
                const py::object& progress, const std::vector<CaseTuple>& cases,
                std::vector<double> times, std::string rain_unit, std::string time_unit,
                std::vector<double> typed_rains, std::vector<double> typed_setims,
                std::vector<TypedCase> typed_cases, const std::string& numerics,
                double tolerance) {
  const NumericsOptions chosen = numerics_of(numerics, tolerance);
  SweepPlan plan;
  plan.typed = typed_ids(std::move(rain_unit), std::move(time_unit), std::move(typed_rains),
                         std::move(typed_setims), std::move(typed_cases));
  for (const auto& [text, name] : soils) {
    plan.soils.push_back({std::make_shared<const std::string>(text), name});
  }
  plan.wtds = std::move(wtds);
  plan.rains = std::move(rains);
  if (setims) plan.setims = std::move(*setims);
  plan.cases = sweep_cases(cases, plan.soils.size());
  plan.times = std::move(times);
  PlanPart part{first.value_or(0), 0};
  if (part.first > plan.run_count()) throw py::value_error("first is past the last run");
  part.count = std::min(count.value_or(plan.run_count()), plan.run_count() - part.first);
  SweepOptions options;
  options.threads = std::clamp<std::size_t>(jobs == 0 ? hardware_threads() : jobs, 1,
                                            std::max<std::size_t>(part.count, 1));
  options.record.search_on = search_on;
  options.record.run_invalid_soil = true;  // as in run_one
  options.numerics = chosen;
  // The results are all kept: a long window costs little, and the threads
  // never wait for this one, which takes the GIL between its waits.
  options.window = 256 * options.threads;
  const SweepColumns made = run_sweep(plan, part, std::move(options), progress);
  return py::make_tuple(made.columns.runs(), made.columns.rows(), made.interruption);
}

// Why two runs of the product would share an id, or None.
std::optional<std::string> duplicate_id(const std::vector<std::string>& soil_names,
                                        std::vector<double> wtds, std::vector<double> rains,
                                        std::vector<double> setims,
                                        const std::vector<CaseTuple>& cases, std::string rain_unit,
                                        std::string time_unit, std::vector<double> typed_rains,
                                        std::vector<double> typed_setims,
                                        std::vector<TypedCase> typed_cases) {
  SweepPlan plan;
  plan.typed = typed_ids(std::move(rain_unit), std::move(time_unit), std::move(typed_rains),
                         std::move(typed_setims), std::move(typed_cases));
  for (const std::string& name : soil_names) plan.soils.push_back({nullptr, name});
  plan.wtds = std::move(wtds);
  plan.rains = std::move(rains);
  plan.setims = std::move(setims);
  plan.cases = sweep_cases(cases, plan.soils.size());
  return plan.duplicate_id();
}

// The sweep layer's "did you mean example:NAME?" for a soil path, given the
// folders that hold the package's shipped soils.
std::optional<std::string> shipped_soil_hint_of(const std::string& soil,
                                                const std::vector<std::string>& folders) {
  const std::vector<std::filesystem::path> paths(folders.begin(), folders.end());
  return shipped_soil_hint(soil, paths);
}

// A value given in the unit `unit` of `kind` ("rain" or "time"), in SI:
// its shortest decimal, the text that reads back to it, rounded once
// (typed_in_si); a value beyond the doubles in SI is infinite, as the
// factor's operation makes it.
double typed_value_in_si(double value, const std::string& kind, const std::string& unit) {
  const bool rain = kind == "rain";
  const std::optional<Unit> found = find_unit(rain ? rain_units() : time_units(), unit);
  if (!found || (!rain && kind != "time")) throw py::value_error("no " + kind + " unit " + unit);
  std::string text;
  append_shortest(text, value);
  return typed_in_si(text, value, *found, rain ? &rain_in_si : &time_in_si);
}

const char* type_name(ColumnType type) {
  switch (type) {
    case ColumnType::text:
      return "text";
    case ColumnType::integer:
      return "integer";
    case ColumnType::real:
      return "real";
    case ColumnType::letter:
      return "letter";
  }
  return "";
}

template <class Column>
py::list described(std::span<const Column> columns) {
  py::list list;
  for (const Column& c : columns) {
    list.append(py::make_tuple(std::string(c.name), std::string(c.unit), std::string(c.meaning),
                               type_name(c.type)));
  }
  return list;
}

// The first `count` times (s) of a table whose front reaches zsat at tw.
py::array_t<double> table_times_of(double tw, std::size_t count) {
  std::vector<double> times = table_times(tw);
  times.resize(std::min(count, times.size()));
  return numpy_copy(times);
}

// The phase letter of each time (s), as a run decides it.
py::bytes phases_at(const std::vector<double>& times, double tp, double tw,
                    bool rain_limited_until_tw) {
  Milestones milestones;
  milestones.tp = tp;
  milestones.tw = tw;
  std::string letters;
  for (const double t : times) {
    letters += static_cast<char>(phase_at(t, milestones, rain_limited_until_tw));
  }
  return py::bytes(letters);
}

// What the package's result_columns.py is generated from.
py::dict result_schema() {
  py::dict d;
  d["runs"] = described(run_columns());
  d["rows"] = described(row_columns());
  d["storm_runs"] = described(storm_run_columns());
  d["storm_rows"] = described(storm_row_columns());
  for (const auto& [key, role] :
       {std::pair{"inputs", ColumnRole::input}, std::pair{"milestones", ColumnRole::milestone}}) {
    py::list names;
    for (const RunColumn& column : run_columns()) {
      if (column.role == role) names.append(std::string(column.name));
    }
    d[key] = names;
  }
  for (const auto& [key, units] :
       {std::pair{"rain_units", rain_units()}, std::pair{"time_units", time_units()}}) {
    py::list listed;
    for (const Unit& unit : units)
      listed.append(py::make_tuple(std::string(unit.name), unit.factor));
    d[key] = listed;
  }
  d["seconds_per_hour"] = seconds_per_hour;
  d["cm_per_m"] = cm_per_m;
  d["cm_per_h_per_m_per_s"] = cm_per_h_per_m_per_s;
  return d;
}

}  // namespace

}  // namespace kolvat::python

PYBIND11_MODULE(_kolvat, m) {
  using namespace kolvat::python;
  m.doc() = "The kolvat engine; use it through the kolvat package.";
  m.def("read_parameter_file", &read_parameter_file_at, py::arg("path"),
        "Reads a parameter file: (its bytes, its values). Raises ParameterFileError.");
  m.def("check_parameter_text", &check_parameter_text, py::arg("text"), py::arg("name"),
        "Reads parameter-file text: its values. Raises ParameterFileError.");
  m.def("soil_findings", &soil_findings, py::arg("text"),
        "The input checks' errors of a soil's parameter-file text.");
  m.def("number_findings", &number_findings, py::arg("wtd"), py::arg("rain"), py::arg("setim"),
        "The input checks' errors of a run's numbers.");
  m.def("first_number_error", &first_number_error, py::arg("number"), py::arg("values"),
        "The input checks' error of the first of the values of one run number, or None.");
  m.def("run_findings", &run_findings, py::arg("text"), py::arg("wtd"), py::arg("rain"),
        py::arg("setim"), "The input checks' findings of a run's numbers and soil.");
  m.def("read_arguments", &read_argument_texts, py::arg("texts"),
        "Reads argument texts as the command line does: (wtd, rain, setim).");
  m.def("run", &run_one, py::arg("text"), py::arg("wtd"), py::arg("rain"), py::arg("setim"),
        py::arg("search_on"), py::arg("times") = std::vector<double>{},
        py::arg("numerics") = "fixed", py::arg("tolerance") = kolvat::default_tolerance,
        "One run of a parameter file's text, with its report; or its rows at the given times.");
  m.def("sweep", &sweep, py::arg("soils"), py::arg("wtds"), py::arg("rains"), py::arg("setims"),
        py::arg("jobs"), py::arg("search_on"), py::arg("first") = py::none(),
        py::arg("count") = py::none(), py::arg("progress") = py::none(),
        py::arg("cases") = std::vector<CaseTuple>{}, py::arg("times") = std::vector<double>{},
        py::arg("rain_unit") = "", py::arg("time_unit") = "",
        py::arg("typed_rains") = std::vector<double>{},
        py::arg("typed_setims") = std::vector<double>{},
        py::arg("typed_cases") = std::vector<TypedCase>{},
        py::arg("numerics") = "fixed", py::arg("tolerance") = kolvat::default_tolerance,
        "The runs of a cartesian product, or of the cases (soil index, wtd, rain, setim) when "
        "given, on threads, all of them or `count` from `first`, each with its rows at `times` "
        "when given: (runs columns, rows columns, interruption); progress(runs done) is called "
        "as they are done. Ctrl-C, or an error raised by progress, stops the sweep once the "
        "runs under way end: the columns then hold the runs finished, and interruption is the "
        "exception to raise (else None). The ids show rain_unit and time_unit's typed values "
        "(typed_rains, typed_setims, typed_cases' (rain, setim)) when given.");
  m.def("duplicate_id", &duplicate_id, py::arg("soil_names"), py::arg("wtds"), py::arg("rains"),
        py::arg("setims"), py::arg("cases") = std::vector<CaseTuple>{}, py::arg("rain_unit") = "",
        py::arg("time_unit") = "", py::arg("typed_rains") = std::vector<double>{},
        py::arg("typed_setims") = std::vector<double>{},
        py::arg("typed_cases") = std::vector<TypedCase>{},
        "Why two runs of the product, or two cases, would share an id, or None.");
  m.def("shipped_soil_hint", &shipped_soil_hint_of, py::arg("soil"), py::arg("folders"),
        "\"did you mean example:NAME?\" when the soil path names nothing and its last name is "
        "a soil in one of the folders, else None.");
  m.def("typed_in_si", &typed_value_in_si, py::arg("value"), py::arg("kind"), py::arg("unit"),
        "A value given in a rain (kind 'rain') or time ('time') unit, in SI: the double nearest "
        "the exact value of its shortest decimal.");
  m.def("table_times", &table_times_of, py::arg("tw"), py::arg("count"),
        "The first `count` times (s) of a table whose front reaches zsat at tw (s).");
  m.def("phases", &phases_at, py::arg("times"), py::arg("tp"), py::arg("tw"),
        py::arg("rain_limited_until_tw"),
        "The phase letter (A, B, C) of each time (s), given tp and tw (s), as a run decides it.");
  m.def("result_schema", &result_schema,
        "The result columns, each (name, unit, meaning, type), and the report's units.");
  add_soil_curves(m);
}
