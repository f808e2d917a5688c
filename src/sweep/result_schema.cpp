#include "sweep/result_schema.hpp"

#include <array>

#include "report/kolvat_console.hpp"

namespace kolvat {

namespace {

// The warnings column.
std::string joined_warnings(const RunResult& run) {
  std::string joined;
  for (const std::string& warning : run_warnings(run)) {
    if (!joined.empty()) joined += "; ";
    joined += warning;
  }
  return joined;
}

// A milestone, where the run reached its summary.
template <double Milestones::*Field>
Cell milestone(const RunResult& run) {
  if (!run.record.milestones) return std::monostate{};
  return (*run.record.milestones).*Field;
}

template <double SolutionRow::*Field>
Cell row_value(const RunResult&, const SolutionRow& row) {
  return row.*Field;
}

constexpr std::array<RunColumn, 10> runs = {{
    {"id", "", "the run's id", ColumnType::text,
     [](const RunResult& run) -> Cell { return std::string_view(run.id); }},
    {"status", "",
     "ok, no_bracket, not_converged, read_error, write_error, invalid_soil (a soil that breaks a "
     "rule, not run) or failed",
     ColumnType::text, [](const RunResult& run) -> Cell { return run_status_text(run); }},
    {"code", "", "kolvat's exit status for the run (1 for a run that failed, 2 for invalid_soil)",
     ColumnType::integer,
     [](const RunResult& run) -> Cell {
       return std::int64_t{run.failure ? 1 : exit_status(run.record.outcome)};
     }},
    {"message", "",
     "why the run ended early: the search, the diagnostic, or the soil's errors; empty when ok",
     ColumnType::text,
     [](const RunResult& run) -> Cell {
       return run.failure ? *run.failure : outcome_message(run.record.outcome);
     }},
    {"tp_s", "s", "time to ponding; 0 without ponding", ColumnType::real,
     milestone<&Milestones::tp>},
    {"to_s", "s", "shift time of the ponded solution; 0 without ponding", ColumnType::real,
     milestone<&Milestones::to>},
    {"zsat_m", "m", "depth to the top of the saturated zone", ColumnType::real,
     milestone<&Milestones::zsat>},
    {"tw_s", "s", "time the wetting front reaches zsat", ColumnType::real,
     milestone<&Milestones::tw>},
    {"cumfw_m", "m", "cumulative infiltration at tw", ColumnType::real,
     milestone<&Milestones::cumfw>},
    {"warnings", "",
     "the parameter warnings, as printed, then the input checks' findings of the soil and the "
     "water table, joined with \"; \"",
     ColumnType::text,
     [](const RunResult& run) -> Cell { return joined_warnings(run); }},
}};

constexpr std::array<RowColumn, 7> rows = {{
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
}};

}  // namespace

std::span<const RunColumn> run_columns() {
  return runs;
}

std::span<const RowColumn> row_columns() {
  return rows;
}

std::vector<std::string> run_warnings(const RunResult& run) {
  std::vector<std::string> warnings = run.record.warnings;
  const bool refused = run.record.outcome.status() == RunStatus::invalid_soil;
  for (const InputFinding& finding : run.record.findings) {
    if (!refused || finding.severity != Severity::error) warnings.push_back(finding.text());
  }
  return warnings;
}

std::string_view run_status_text(const RunResult& run) {
  return run.failure ? "failed" : run_status_name(run.record.outcome.status());
}

}  // namespace kolvat
