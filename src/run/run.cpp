#include "run/run.hpp"

#include "numerics/floating_point_mode.hpp"
#include "run/milestones.hpp"
#include "run/solution_rows.hpp"
#include "textio/record_reader.hpp"
#include "textio/record_sink.hpp"

namespace kolvat {

namespace {

Channel open_parameter_file(const ParameterSource& source) {
  if (source.text) return Channel::in_memory(*source.text, parameter_file_unit, source.name);
  return Channel::open_existing(source.name, parameter_file_unit);
}

RunOutcome failed(const RunFailure& failure, RunReceiver& receiver) {
  receiver.failure(failure);
  const RunStatus status =
      failure.status == write_failure_status ? RunStatus::write_error : RunStatus::read_error;
  return {status, failure.status};
}

Preparation prepare(const RunConfig& config, RunReceiver& receiver) {
  Channel file = open_parameter_file(config.parameter_file);
  const ParameterFile parameters =
      read_parameter_file(file, config.arguments.parameter_file_wtd(), receiver);
  const double rain = config.arguments.rain;
  auto solved = compute_milestones(SoilColumn(parameters.soil, parameters.wtd), rain, receiver);
  if (auto* end = std::get_if<RunOutcome>(&solved)) return {std::nullopt, *end};
  MilestoneSolution& solution = std::get<MilestoneSolution>(solved);
  receiver.summary(solution.milestones);
  return {
      PreparedRun(std::move(solution.model), solution.milestones, rain, parameters.saturated_rate),
      {RunStatus::ok, 0}};
}

}  // namespace

Preparation prepare_run(const RunConfig& config, RunReceiver& receiver) {
  const FloatingPointModeScope mode;
  try {
    return prepare(config, receiver);
  } catch (const RunFailure& failure) {
    return {std::nullopt, failed(failure, receiver)};
  }
}

RunOutcome solve_rows(const PreparedRun& prepared, std::optional<double> setim,
                      RunReceiver& receiver) {
  const FloatingPointModeScope mode;
  try {
    const RowInputs inputs{prepared.model(), prepared.milestones(), prepared.rain(),
                           prepared.saturated_rate()};
    return solve_solution_rows(inputs, setim, receiver);
  } catch (const RunFailure& failure) {
    return failed(failure, receiver);
  }
}

RunOutcome run(const RunConfig& config, RunReceiver& receiver) {
  const Preparation preparation = prepare_run(config, receiver);
  if (!preparation.prepared) return preparation.outcome;
  return solve_rows(*preparation.prepared, config.arguments.setim, receiver);
}

}  // namespace kolvat
