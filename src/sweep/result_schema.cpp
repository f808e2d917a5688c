/*
 * Defines the tables of runs, solution rows, storm runs and storm rows as constant arrays, where
 * an entry joins a column's name and meaning to a function that computes its value. A writer walks
 * a table and calls these functions with a finished run, and for row tables with a row too,
 * getting back a Cell. A value the run lacks comes back as std::monostate, so most getters test an
 * optional before they read it. The text functions at the end turn statuses, cases and events into
 * the words the tables show, and the tables call them too.
 */
#include "sweep/result_schema.hpp"

#include <array>
#include <cmath>
#include <type_traits>

#include "run/exit_status.hpp"
#include "run/misread_checks.hpp"

namespace kolvat {

namespace {

// The warnings column.
std::string joined_warnings(const RunResult& run) {
  std::string joined;
  for (const std::string& warning : run_warnings(run)) {
    // The separator goes in only once there is text before it, so warnings a and b give "a; b" and
    // a run without warnings gives an empty string.
    if (!joined.empty()) joined += "; ";
    joined += warning;
  }
  return joined;
}

// A milestone, where the run reached its summary.
template <double Milestones::*Field>
Cell milestone_value(const RunResult& run) {
  // The member to read is a template argument, so an instantiation is a plain function whose
  // address fits RunColumn::value. The test must come first: dereferencing an empty optional is
  // undefined.
  if (!run.record.milestones) return std::monostate{};
  return (*run.record.milestones).*Field;
}

// A value a storm run may not have (NaN: the front did not reach zsat
// within the run), as the tables leave it: empty.
Cell storm_value(double value) {
  // NaN compares unequal even to itself, hence std::isnan. Without this step a writer would get
  // NaN as a real number and print it in place of an empty field.
  if (std::isnan(value)) return std::monostate{};
  return value;
}

// A milestone of the front: a storm run's own, else the run's.
template <double Milestones::*Field, double StormRun::*StormField>
Cell front_milestone(const RunResult& run) {
  // A storm run never falls back on the record's milestones: when it ended before it had a
  // StormRun, the cell is empty.
  if (run.storm) {
    if (!run.storm->run) return std::monostate{};
    return storm_value((*run.storm->run).*StormField);
  }
  return milestone_value<Field>(run);
}

// The time to ponding and the shift time exist only where the surface
// ponds: at once when rain is 0 (both 0: the ponded solution starts with
// the rain), or during a rain above the saturated conductivity. A rain that
// never ponds and a water table at the surface have neither, although the
// report prints 0 for them.
template <double Milestones::*Field>
Cell ponding_milestone(const RunResult& run) {
  // `ponding` is an optional, and an empty one compares unequal to both cases, so a run that ended
  // before its case was known also leaves here with an empty cell. A ponded start passes the test
  // and shows its 0, which keeps "at once" apart from "never".
  const auto ponding = run.record.ponding;
  if (ponding != PondingCase::ponded_from_start && ponding != PondingCase::ponds_during_rain) {
    return std::monostate{};
  }
  return milestone_value<Field>(run);
}

// An input the run was given, where its arguments read.
template <double RunArguments::*Field>
Cell input_value(const RunResult& run) {
  if (!run.inputs.arguments) return std::monostate{};
  return (*run.inputs.arguments).*Field;
}

Cell setim_input(const RunResult& run) {
  // Two optionals are nested here: the arguments may have read and still hold no single time. The
  // left test guards the right one, so their order matters.
  if (!run.inputs.arguments || !run.inputs.arguments->setim) return std::monostate{};
  return *run.inputs.arguments->setim;
}

// The run is unused but must stay in the signature, which has to match RowColumn::value.
template <double SolutionRow::*Field>
Cell row_value(const RunResult&, const SolutionRow& row) {
  return row.*Field;
}

// Whether the soil ran with the curves of its file.
Cell curves_value(const RunResult& run) {
  const auto text = curves_text(run);
  // Both branches are made a Cell because a conditional needs one common type. The view may be
  // kept, as curves_text returns string literals.
  return text ? Cell(*text) : Cell(std::monostate{});
}

// A converged run's relative error estimate, where it reached its summary.
Cell error_estimate(const RunResult& run) {
  if (!run.record.error_estimate) return std::monostate{};
  return *run.record.error_estimate;
}

// The fixed milestone's relative difference from the converged one, in a
// sweep that compares them, where both exist.
template <double Milestones::*Field, Cell (*Fixed)(const RunResult&)>
Cell relative_difference(const RunResult& run) {
  // `Fixed` is the getter that decides whether the fixed milestone exists, so the difference is
  // empty wherever that getter gives nothing. For tp and to it is ponding_milestone, which keeps a
  // run that never ponds from showing a difference of two meaningless zeros.
  const Cell fixed = Fixed(run);
  if (!run.converged_milestones || !std::holds_alternative<double>(fixed)) {
    return std::monostate{};
  }
  const double f = std::get<double>(fixed);
  const double c = (*run.converged_milestones).*Field;
  // Equal values are answered before the division, because a surface ponded from the start has 0
  // on both sides and 0 / 0 would give NaN. Otherwise the sign tells the direction: fixed 102
  // against converged 100 gives 0.02, and 98 gives -0.02.
  return f == c ? 0.0 : (f - c) / c;
}

// The order of the entries is the order of the columns, and run_column_index counts in it, so an
// entry put in the middle moves the ones after it. The id and soil cells are views into the run's
// own strings: the RunResult must outlive them. The lambdas capture nothing, which is what lets
// them convert to the plain function pointers of RunColumn.
constexpr auto runs = std::to_array<RunColumn>({
    {"id", "", "the run's id", ColumnType::text, ColumnRole::run,
     [](const RunResult& r) -> Cell { return std::string_view(r.id); }},
    {"soil", "", "the soil: the manifest's soil field, or the name of a Python sweep's soil",
     ColumnType::text, ColumnRole::input,
     [](const RunResult& r) -> Cell { return std::string_view(r.inputs.soil); }},
    {"wtd_m", "m", "the depth of the water table as given; empty when the arguments did not read",
     ColumnType::real, ColumnRole::input, input_value<&RunArguments::wtd>},
    {"rain_m_s", "m/s",
     "the rainfall intensity; 0 for a surface ponded from the start; empty for a storm run",
     ColumnType::real, ColumnRole::input,
     [](const RunResult& r) -> Cell {
       // The storm test comes before the arguments are looked at, so a rain held in a storm run's
       // arguments is not shown as if it were its constant intensity.
       if (r.storm) return std::monostate{};
       return input_value<&RunArguments::rain>(r);
     }},
    {"setim_s", "s", "the one time of a single-time run; empty for a table or given times",
     ColumnType::real, ColumnRole::input, setim_input},
    {"status", "",
     "ok, no_bracket, not_converged, read_error, write_error, invalid_soil (a soil that breaks a "
     "rule, not run), not_solved (a converged run whose equations could not be solved to the "
     "tolerance) or failed",
     ColumnType::text, ColumnRole::run,
     [](const RunResult& r) -> Cell { return run_status_text(r); }},
    {"code", "", "kolvat's exit status for the run (1 for a run that failed, 2 for invalid_soil)",
     ColumnType::integer, ColumnRole::run,
     [](const RunResult& r) -> Cell {
       // `failure` is asked first because the record of a run that could not be made is empty and
       // its outcome tells nothing. The message and status columns decide in the same order, so
       // the three agree.
       return std::int64_t{r.failure ? 1 : exit_status(r.record.outcome)};
     }},
    {"message", "",
     "why the run ended early: the search, the diagnostic, or the soil's errors; empty when ok",
     ColumnType::text, ColumnRole::run,
     [](const RunResult& r) -> Cell {
       return r.failure ? *r.failure : outcome_message(r.record.outcome);
     }},
    {"ponding", "",
     "from_start (rain 0: ponded from the start), during_rain (the rain exceeds the saturated "
     "conductivity and ponds at tp_s), never (all the rain infiltrates), saturated (the water "
     "table at the surface); empty when the run ended before",
     ColumnType::text, ColumnRole::run,
     [](const RunResult& r) -> Cell {
       const auto text = ponding_case_text(r);
       return text ? Cell(*text) : Cell(std::monostate{});
     }},
    {"tp_s", "s", "time to ponding; empty where the surface never ponds", ColumnType::real,
     ColumnRole::milestone, ponding_milestone<&Milestones::tp>},
    {"to_s", "s", "shift time of the ponded solution; empty where the surface never ponds",
     ColumnType::real, ColumnRole::milestone, ponding_milestone<&Milestones::to>},
    {"zsat_m", "m", "depth to the top of the saturated zone", ColumnType::real,
     ColumnRole::milestone, front_milestone<&Milestones::zsat, &StormRun::zsat>},
    {"tw_s", "s",
     "time the wetting front reaches zsat; a storm run's is empty where the front does not reach "
     "zsat within the run",
     ColumnType::real, ColumnRole::milestone, front_milestone<&Milestones::tw, &StormRun::tw>},
    {"cumfw_m", "m", "cumulative infiltration at tw", ColumnType::real, ColumnRole::milestone,
     front_milestone<&Milestones::cumfw, &StormRun::cumfw>},
    {"warnings", "",
     "the parameter warnings, as printed, then the input checks' findings of the soil and the "
     "water table, joined with \"; \"",
     ColumnType::text, ColumnRole::run,
     [](const RunResult& r) -> Cell { return joined_warnings(r); }},
    {"curves", "",
     "read (the file's retention and conductivity records were read), off_by_water_table (the "
     "file has a water-table record, but a depth outside [0, 10) m switched its curves off: the "
     "soil ran without them) or none (the file has no water-table record, hence no curves); "
     "empty when the file did not read",
     ColumnType::text, ColumnRole::run, curves_value},
    {"numerics", "",
     "the numerics that solved the run: fixed (the 20-point rule of kolvat's report) or "
     "converged (the model's equations solved to a relative tolerance)",
     ColumnType::text, ColumnRole::run,
     [](const RunResult& r) -> Cell { return numerics_name(r.record.numerics); }},
    {"error_estimate", "",
     "a converged run's relative error estimate, the largest of its milestones' and its rows' "
     "F, f and z; empty for the fixed rule",
     ColumnType::real, ColumnRole::run, error_estimate},
    {"rel_diff_tp_s", "", "numerics both: (fixed - converged) / converged of tp_s; empty otherwise",
     ColumnType::real, ColumnRole::run,
     relative_difference<&Milestones::tp, ponding_milestone<&Milestones::tp>>},
    {"rel_diff_to_s", "", "numerics both: the same of to_s", ColumnType::real, ColumnRole::run,
     relative_difference<&Milestones::to, ponding_milestone<&Milestones::to>>},
    {"rel_diff_tw_s", "", "numerics both: the same of tw_s", ColumnType::real, ColumnRole::run,
     relative_difference<&Milestones::tw, milestone_value<&Milestones::tw>>},
    {"rel_diff_cumfw_m", "", "numerics both: the same of cumfw_m", ColumnType::real,
     ColumnRole::run, relative_difference<&Milestones::cumfw, milestone_value<&Milestones::cumfw>>},
});

// The phase column casts the enumerator straight to a character, so it relies on the phases having
// their letters as values. Two names differ only in case: F_m is the cumulative depth and f_m_s
// the rate, so a reader of the table must match names with their case.
constexpr auto rows = std::to_array<RowColumn>({
    {"id", "", "the run's id", ColumnType::text,
     [](const RunResult& run, const SolutionRow&) -> Cell { return std::string_view(run.id); }},
    {"row", "", "the row's number in its run, from 1", ColumnType::integer,
     [](const RunResult&, const SolutionRow& row) -> Cell { return std::int64_t{row.row}; }},
    {"phase", "", "A rain-limited, B ponded, C saturated", ColumnType::letter,
     [](const RunResult&, const SolutionRow& row) -> Cell { return static_cast<char>(row.phase); }},
    {"time_s", "s", "time since the rain began", ColumnType::real, row_value<&SolutionRow::time>},
    {"F_m", "m", "cumulative infiltration", ColumnType::real, row_value<&SolutionRow::F>},
    {"f_m_s", "m/s", "infiltration rate", ColumnType::real, row_value<&SolutionRow::f>},
    {"z_m", "m", "depth of the wetting front", ColumnType::real, row_value<&SolutionRow::z>},
});

// A value of a storm run's summary, where it has one.
template <class Value>
Cell storm_summary(const RunResult& run, Value (*of)(const StormRun&)) {
  // `of` is called only after both optionals have been found full, so the functions passed in can
  // read the StormRun without tests of their own.
  if (!run.storm || !run.storm->run) return std::monostate{};
  // Only a double can be NaN and needs storm_value. A count returns directly, which also keeps it
  // an integer in the Cell; through storm_value it would turn into a real.
  if constexpr (std::is_same_v<Value, double>) {
    return storm_value(of(*run.storm->run));
  } else {
    return of(*run.storm->run);
  }
}

// For a run of constant rain the getters here all return an empty cell, so such runs can stand in
// one table with storms. The storm's name and depression storage need only the StormRecord and
// show even when the run ended early; the other columns need its StormRun.
constexpr auto storm_runs = std::to_array<RunColumn>({
    {"storm", "", "the storm: the manifest's storm field, a storm file; empty for a constant rain",
     ColumnType::text, ColumnRole::input,
     [](const RunResult& r) -> Cell {
       if (!r.storm) return std::monostate{};
       return std::string_view(r.storm->storm);
     }},
    {"depression_storage_m", "m",
     "the surface water a storm run holds before any runs off; empty for a constant rain",
     ColumnType::real, ColumnRole::input,
     [](const RunResult& r) -> Cell {
       // A storm run with no depression storage shows 0, which differs from the empty cell of a
       // constant rain.
       if (!r.storm) return std::monostate{};
       return r.storm->depression_storage;
     }},
    {"ponding_intervals", "", "how many times the surface ponded during the storm run",
     ColumnType::integer, ColumnRole::milestone,
     [](const RunResult& r) -> Cell {
       // The value type is written out because a lambda cannot be deduced as a function pointer;
       // once it is named, the lambda converts. A storm that never ponded gives 0 here, while
       // first_ponding_s is empty.
       return storm_summary<std::int64_t>(
           r, [](const StormRun& s) { return static_cast<std::int64_t>(s.ponding.size()); });
     }},
    {"first_ponding_s", "s", "when the surface first ponded; empty where it never ponded",
     ColumnType::real, ColumnRole::milestone,
     [](const RunResult& r) -> Cell {
       // The tests run from left to right, each guarding the next: front() on an empty list is
       // undefined. The emptiness of the list is why this column does not go through
       // storm_summary.
       if (!r.storm || !r.storm->run || r.storm->run->ponding.empty()) return std::monostate{};
       return r.storm->run->ponding.front().start;
     }},
    {"end_s", "s", "the storm run's end, where its totals are", ColumnType::real,
     ColumnRole::milestone,
     [](const RunResult& r) -> Cell {
       // The end is the time of the last row, so the rows must be in time order. A run without
       // rows gives 0 rather than calling back() on an empty list.
       return storm_summary<double>(
           r, [](const StormRun& s) { return s.rows.empty() ? 0.0 : s.rows.back().t; });
     }},
    {"total_rain_m", "m", "the rain fallen by the end", ColumnType::real, ColumnRole::milestone,
     [](const RunResult& r) -> Cell {
       return storm_summary<double>(r, [](const StormRun& s) { return s.totals.rain; });
     }},
    {"total_F_m", "m", "the water infiltrated by the end", ColumnType::real, ColumnRole::milestone,
     [](const RunResult& r) -> Cell {
       return storm_summary<double>(r, [](const StormRun& s) { return s.totals.infiltration; });
     }},
    {"total_runoff_m", "m", "the water run off by the end", ColumnType::real, ColumnRole::milestone,
     [](const RunResult& r) -> Cell {
       return storm_summary<double>(r, [](const StormRun& s) { return s.totals.runoff; });
     }},
    {"end_storage_m", "m", "the surface storage at the end", ColumnType::real,
     ColumnRole::milestone,
     [](const RunResult& r) -> Cell {
       return storm_summary<double>(r, [](const StormRun& s) { return s.totals.storage; });
     }},
});

template <double StormRow::*Field>
Cell storm_row_value(const RunResult&, const StormRow& row) {
  return row.*Field;
}

// The order of these entries gives both the header and the lines of the storm rows. The water
// balance named at cum_rain_m ties four columns together: with 0.020 m infiltrated, 0.004 m stored
// and 0.006 m run off, the rain is 0.030 m. A change to the unit of one of them must be made to
// the others too.
constexpr auto storm_rows = std::to_array<StormRowColumn>({
    {"id", "", "the run's id", ColumnType::text,
     [](const RunResult& run, const StormRow&) -> Cell { return std::string_view(run.id); }},
    {"time_s", "s", "time since the storm's clock began", ColumnType::real,
     storm_row_value<&StormRow::t>},
    {"event", "",
     "why the row is there: start, step (a step's rain begins), ponding_start, ponding_end (the "
     "surface storage is gone), storage_full (the depression storage is full), front_at_zsat "
     "(tw), requested (a time asked for), end",
     ColumnType::text,
     [](const RunResult&, const StormRow& row) -> Cell { return storm_event_text(row.event); }},
    {"phase", "", "A rain-limited, B ponded, C saturated", ColumnType::letter,
     [](const RunResult&, const StormRow& row) -> Cell { return static_cast<char>(row.phase); }},
    {"rain_m_s", "m/s", "the rain from this time on", ColumnType::real,
     storm_row_value<&StormRow::rain>},
    {"f_m_s", "m/s", "infiltration rate from this time on", ColumnType::real,
     storm_row_value<&StormRow::f>},
    {"F_m", "m", "cumulative infiltration", ColumnType::real, storm_row_value<&StormRow::F>},
    {"storage_m", "m", "surface storage", ColumnType::real, storm_row_value<&StormRow::storage>},
    {"runoff_m_s", "m/s", "runoff rate from this time on", ColumnType::real,
     storm_row_value<&StormRow::runoff>},
    {"cum_runoff_m", "m", "cumulative runoff", ColumnType::real,
     storm_row_value<&StormRow::cum_runoff>},
    {"cum_rain_m", "m", "cumulative rain; cum_rain_m = F_m + storage_m + cum_runoff_m",
     ColumnType::real, storm_row_value<&StormRow::cum_rain>},
    {"z_m", "m", "depth of the wetting front", ColumnType::real, storm_row_value<&StormRow::z>},
    {"error_estimate", "",
     "a converged run's relative error estimate of the row; 0 for the fixed rule", ColumnType::real,
     storm_row_value<&StormRow::error_estimate>},
});

}  // namespace

std::span<const RunColumn> storm_run_columns() {
  // The span points at a constant array of static storage, so callers may keep it for the life of
  // the program.
  return storm_runs;
}

std::span<const StormRowColumn> storm_row_columns() {
  return storm_rows;
}

std::string_view storm_event_text(StormEvent event) {
  // There is no default case, so a compiler that warns of unhandled enumerators points here when
  // an event is added. Until it has a case, a new event would be named "end", like any value that
  // falls out of the switch.
  switch (event) {
    case StormEvent::start:
      return "start";
    case StormEvent::step:
      return "step";
    case StormEvent::ponding_start:
      return "ponding_start";
    case StormEvent::ponding_end:
      return "ponding_end";
    case StormEvent::storage_full:
      return "storage_full";
    case StormEvent::front_at_zsat:
      return "front_at_zsat";
    case StormEvent::requested:
      return "requested";
    case StormEvent::end:
      break;
  }
  return "end";
}

std::span<const RunColumn> run_columns() {
  return runs;
}

std::size_t run_column_index(std::string_view name) {
  // A name that is not found gives runs.size(), one past the last column, so a caller must compare
  // before indexing. The size test stands first in the loop to keep it from reading past the
  // array. Columns of storm_runs are not searched. For example, id gives 0 and wtd_m gives 2.
  std::size_t index = 0;
  while (index < runs.size() && runs[index].name != name) ++index;
  return index;
}

std::span<const RowColumn> row_columns() {
  return rows;
}

std::vector<std::string> run_warnings(const RunResult& run) {
  // A copy, since the findings are added to it and the run must stay as it is.
  std::vector<std::string> warnings = run.record.warnings;
  const bool refused = run.record.outcome.status() == RunStatus::invalid_soil;
  for (const InputFinding& finding : run.record.findings) {
    // In a refused soil the findings of error severity are left out, because the message column
    // already gives them. One error and one milder finding thus list only the milder one; had the
    // same soil been run all the same, both would be listed.
    if (!refused || finding.severity != Severity::error) warnings.push_back(finding.text());
  }
  return warnings;
}

std::optional<std::string_view> ponding_case_text(const RunResult& run) {
  // An empty result has two sources: no case was recorded, or the recorded case is no_solution,
  // which breaks out of the switch below.
  if (!run.record.ponding) return std::nullopt;
  switch (*run.record.ponding) {
    case PondingCase::ponded_from_start:
      return "from_start";
    case PondingCase::ponds_during_rain:
      return "during_rain";
    case PondingCase::never_ponds:
      return "never";
    case PondingCase::water_table_at_surface:
      return "saturated";
    case PondingCase::no_solution:
      break;
  }
  return std::nullopt;
}

std::optional<std::string_view> curves_text(const RunResult& run) {
  // This must come first: a failed run has an empty record, and without a file that read, falling
  // through to "none" would claim something about its contents.
  if (run.failure || run.record.outcome.status() == RunStatus::read_error) return std::nullopt;
  // Records that were read settle the answer before the findings are searched. "none" is what
  // remains when no finding explains the missing curves.
  if (run.record.curve_records_read) return "read";
  for (const InputFinding& finding : run.record.findings) {
    if (switches_curves_off(finding)) return "off_by_water_table";
  }
  return "none";
}

std::string_view run_status_text(const RunResult& run) {
  // "failed" is not among the outcome's statuses; it stands for a run that could not be made.
  return run.failure ? "failed" : run_status_name(run.record.outcome.status());
}

}  // namespace kolvat
