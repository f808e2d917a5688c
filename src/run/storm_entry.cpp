/*
 * Runs one storm from its configuration: it reads the parameter file, gathers the findings on the
 * inputs, solves the column, and returns either the solved storm or the outcome that prevented it.
 * Output errors of the receiver are looked for after the reading and again after the solving, and
 * they come before other causes.
 */
#include "run/storm_entry.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>
#include <vector>

#include "numerics/floating_point_mode.hpp"
#include "run/input_checks.hpp"
#include "run/misread_checks.hpp"
#include "run/parameter_file.hpp"
#include "run/run_ending.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {

namespace {

StormRunOutcome refused(RunOutcome outcome) {
  return {std::nullopt, std::move(outcome)};
}

std::optional<InputFinding> options_finding(const StormOptions& options) {
  std::optional<StormOptionsError> error = storm_options_error(options);
  if (!error) return std::nullopt;
  // Depression storage is a depth; every other option is reported in seconds.
  const std::string_view unit = error->option == "depression_storage" ? "m" : "s";
  return InputFinding{Severity::error, error->option, error->value, unit, std::move(error->rule)};
}

// The storm's heaviest rain, when it is beyond any recorded rainfall.
std::optional<InputFinding> rain_finding(const Storm& storm) {
  double heaviest = 0.0;
  for (const RainStep& step : storm.steps()) heaviest = std::max(heaviest, step.rain);
  // A storm without rain leaves zero, which is not a normal number, so it skips the check.
  if (!std::isnormal(heaviest)) return std::nullopt;
  return check_rain_plausibility(heaviest);
}

// Every finding goes to the receiver; the options' errors end the run, the
// soil's unless the receiver runs it anyway.
std::optional<InvalidSoil> refused_inputs(const StormConfig& config,
                                          const ParameterFile& parameters, RunReceiver& receiver) {
  std::vector<InputFinding> findings = check_separators(config.parameter_file);
  for (InputFinding& finding : check_parameter_file(parameters)) {
    findings.push_back(std::move(finding));
  }
  if (auto rain = rain_finding(config.storm)) findings.push_back(std::move(*rain));
  std::optional<InputFinding> options = options_finding(config.options);
  // Copied, not moved, because the test below still asks whether there was an options error.
  if (options) findings.push_back(*options);
  if (findings.empty()) return std::nullopt;
  const bool run_anyway = receiver.input_findings(findings);
  // Warnings alone let the run go on, and so does a soil error when the receiver answers true. An
  // options error refuses the run whatever the answer.
  if (!options && (run_anyway || !has_error(findings))) return std::nullopt;
  // The receiver has already been given the warnings, so the outcome keeps only the errors.
  std::erase_if(findings, [](const InputFinding& f) { return f.severity != Severity::error; });
  return InvalidSoil{std::move(findings)};
}

StormRunOutcome run_in_mode(const StormConfig& config, RunReceiver& receiver) {
  const double wtd = subnormal_as_zero(config.wtd);
  Channel file = open_parameter_file(config.parameter_file);
  std::variant<ParameterFile, ReadError> read = read_parameter_file(file, wtd, receiver);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    std::vector<InputFinding> separators = check_separators(config.parameter_file);
    // The answer is ignored, as a failed read leaves nothing to run. Reporting before ended() lets
    // an output failure here take precedence.
    if (!separators.empty()) receiver.input_findings(separators);
    return refused(ended(receiver, *error));
  }
  if (auto error = receiver.output_error()) return refused(*error);
  const ParameterFile& parameters = std::get<ParameterFile>(read);
  if (auto invalid = refused_inputs(config, parameters, receiver)) {
    return refused(ended(receiver, std::move(*invalid)));
  }
  const SoilColumn column(parameters.soil, parameters.wtd);
  SearchResult<StormRun> solved = run_storm(column, config.storm, parameters.saturated_rate,
                                            config.options, config.numerics, asking(receiver));
  if (solved.stopped()) return refused(stopped(receiver, solved.stop()));
  // Also catches an output failure from reporting the findings, which is not looked for before the
  // solving.
  if (auto error = receiver.output_error()) return refused(*error);
  return {std::move(solved.value()), RunOutcome()};
}

}  // namespace

StormRunOutcome run_storm(const StormConfig& config, RunReceiver& receiver) {
  // Named so that it lasts until run_in_mode returns; a temporary would end with its own
  // statement.
  const FloatingPointModeScope mode;
  return run_in_mode(config, receiver);
}

}  // namespace kolvat
