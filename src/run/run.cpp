/*
 * Drives one run from parameter file to table rows, pushing results to a receiver as they arise
 * and returning how the run ended. Preparation reads and checks the soil, classifies ponding and
 * solves the column; the row stage then evaluates that solution at one time or at a table of
 * times. The solution is the only state passed between the two stages, so one prepared column can
 * serve several row passes. Output errors are polled between steps, and the first one found ends
 * the run.
 */
#include "run/run.hpp"

#include <span>
#include <utility>
#include <vector>

#include "numerics/floating_point_mode.hpp"
#include "run/input_checks.hpp"
#include "run/misread_checks.hpp"
#include "run/run_ending.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {

namespace {

std::optional<SpecialCase> special_case_of(PondingCase ponding_case) {
  switch (ponding_case) {
    case PondingCase::water_table_at_surface:
      return SpecialCase::water_table_at_surface;
    case PondingCase::ponded_from_start:
      return SpecialCase::ponded_from_start;
    default:
      return std::nullopt;
  }
}

// The soil's errors, when the receiver would not run it; the receiver is
// given every finding first, in the order check_inputs gives them: the
// file's separators (they may be what the soil's findings come from), the
// soil's and the water table's findings, the rain's plausibility.
std::optional<InvalidSoil> refused_soil(const ParameterFile& parameters, double rain,
                                        std::vector<InputFinding> separators,
                                        RunReceiver& receiver) {
  // Order matters here: separator findings go in first, then soil, then rain, and the receiver
  // sees them in that sequence.
  std::vector<InputFinding> findings = std::move(separators);
  for (InputFinding& finding : check_parameter_file(parameters)) {
    findings.push_back(std::move(finding));
  }
  if (auto plausibility = check_rain_plausibility(rain)) findings.push_back(*plausibility);
  // The receiver is asked only when there is something to show. Its true answer lets the run go on
  // even with errors; after false, warnings alone still do not refuse the soil.
  if (findings.empty() || receiver.input_findings(findings) || !has_error(findings)) {
    return std::nullopt;
  }
  // The receiver has already seen the full list, so the outcome keeps just the errors: one warning
  // and two errors leave two entries.
  std::erase_if(findings, [](const InputFinding& f) { return f.severity != Severity::error; });
  return InvalidSoil{std::move(findings)};
}

Preparation ended_before_rows(RunOutcome outcome) {
  return {std::nullopt, std::move(outcome)};
}

Preparation prepare(const RunConfig& config, RunReceiver& receiver) {
  const RunArguments arguments = with_subnormals_as_zero(config.arguments);
  Channel file = open_parameter_file(config.parameter_file);
  std::variant<ParameterFile, ReadError> read =
      read_parameter_file(file, arguments.parameter_file_wtd(), receiver);
  // Computed before the read result is examined because both the failure path and the soil checks
  // use it.
  std::vector<InputFinding> separators = check_separators(config.parameter_file);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    // A file that fails to read may say why: semicolons between its values.
    if (!separators.empty()) receiver.input_findings(separators);
    return ended_before_rows(ended(receiver, *error));
  }
  if (auto error = receiver.output_error()) return ended_before_rows(*error);
  const ParameterFile& parameters = std::get<ParameterFile>(read);
  // The plausibility check gets the rain as configured, while the solver below gets the copy with
  // subnormals turned to zero.
  if (auto refused =
          refused_soil(parameters, config.arguments.rain, std::move(separators), receiver)) {
    return ended_before_rows(ended(receiver, std::move(*refused)));
  }
  const double rain = arguments.rain;
  const SoilColumn column(parameters.soil, parameters.wtd);
  receiver.rainfall(rain);
  const PondingCase case_ = ponding_case(column, rain);
  if (const auto special = special_case_of(case_)) receiver.special_case(*special);
  receiver.ponding(case_);
  if (auto error = receiver.output_error()) return ended_before_rows(*error);
  SearchResult<ColumnSolution> solved =
      solve_column(column, rain, parameters.saturated_rate, asking(receiver), config.numerics);
  if (solved.stopped()) return ended_before_rows(stopped(receiver, solved.stop()));
  receiver.numerics(solved.value().numerics(), solved.value().milestone_error());
  receiver.summary(solved.value().milestones());
  if (auto error = receiver.output_error()) return ended_before_rows(*error);
  // With a solution present the outcome is only a default value; run tests the solution first.
  return {std::move(solved.value()), RunOutcome()};
}

}  // namespace

Preparation prepare_run(const RunConfig& config, RunReceiver& receiver) {
  const FloatingPointModeScope mode;
  return prepare(config, receiver);
}

RunOutcome solve_rows(const ColumnSolution& solution, std::optional<double> setim,
                      RunReceiver& receiver) {
  // Set again here because a caller may invoke this stage on its own with a shared solution.
  const FloatingPointModeScope mode;
  receiver.table_begins();
  // The one time of a single-time run is not put in a vector of its own:
  // a sweep of many single times makes one such run after another.
  const std::vector<double> table = setim ? std::vector<double>{} : solution.table_times();
  const double single_time = setim ? subnormal_as_zero(*setim) : 0.0;
  // The span owns nothing: it views one of the two locals above, which must outlive the loop.
  const std::span<const double> times = setim ? std::span<const double>(&single_time, 1) : table;
  const MissingBracketHandler on_missing_bracket = asking(receiver);
  RowStart start;
  for (std::size_t k = 0; k < times.size(); ++k) {
    if (auto error = receiver.output_error()) return *error;
    const SearchResult<RowSolution> row = solution.row_at(times[k], start, on_missing_bracket);
    if (row.stopped()) return stopped(receiver, row.stop());
    const RowSolution& r = row.value();
    // Each row's search starts from the previous row's depth and time bound, so rows must be
    // solved in sequence.
    start = {r.z, r.ponded_time_bound};
    receiver.row({static_cast<int>(k) + 1, r.phase, times[k], r.F, r.f, r.z, r.error_estimate});
  }
  return ended(receiver, std::monostate{});
}

RunOutcome run(const RunConfig& config, RunReceiver& receiver) {
  const Preparation preparation = prepare_run(config, receiver);
  if (!preparation.solution) return preparation.outcome;
  return solve_rows(*preparation.solution, config.arguments.setim, receiver);
}

}  // namespace kolvat
