/*
 * Makes a run in two stages: a preparation, taken from the cache or made on a miss, and then the
 * rows solved from it at the run's own times. Each stage records through receivers of its own, and
 * the report is the text of the first stage followed by that of the second. An entry whose
 * arguments cannot be read ends before either.
 */
#include "batch/run_executor.hpp"

#include <bit>
#include <memory>

#include "batch/manifest_numbers.hpp"
#include "report/answered_pause.hpp"
#include "report/report_writer.hpp"
#include "textio/record_sink.hpp"

namespace kolvat::batch {

namespace {

// Where a run's events go: the collector, and through it the report.
class RunReceivers {
 public:
  RunReceivers(RunResult& result, const ExecutionOptions& options)
      : sink_(RecordSink::in_memory()),
        report_(options.reports
                    ? std::make_unique<ReportWriter>(sink_, answered_pause(options.search_on))
                    : nullptr),
        collector_(result, report_.get(), options.search_on) {}

  RunReceiver& receiver() { return collector_; }
  std::string report() { return sink_.take_captured(); }

 private:
  // The order matters: the writer is built on the sink and the collector on the writer, which is
  // null without reports.
  RecordSink sink_;
  std::unique_ptr<ReportWriter> report_;
  RunRecorder collector_;
};

}  // namespace

SharedPreparation RunExecutor::prepare(const RunConfig& config) {
  SharedPreparation shared;
  RunReceivers receivers(shared.so_far, options_);
  Preparation preparation = prepare_run(config, receivers.receiver());
  shared.prepared = std::move(preparation.solution);
  shared.outcome = preparation.outcome;
  shared.so_far.report = receivers.report();
  shared.so_far.outcome = shared.outcome;
  return shared;
}

std::string RunExecutor::parameter_file(const std::string& soil) {
  const std::lock_guard lock(soils_mutex_);
  // A lookup that finds 4097 soils empties the map; callers hold copies, so none points into it.
  if (soils_.size() > 4096) soils_.clear();  // bounded, for manifests of many soils
  auto [found, added] = soils_.try_emplace(soil);
  if (added) found->second = parameter_file_of(soil);
  return found->second;
}

RunResult RunExecutor::execute(const ManifestEntry& entry) {
  std::variant<RunArguments, ReadError> arguments = arguments_of(entry);
  if (const auto* error = std::get_if<ReadError>(&arguments)) {
    RunResult failed;
    failed.id = entry.id;
    failed.outcome = *error;
    return failed;
  }
  RunConfig config{std::get<RunArguments>(arguments),
                   ParameterSource::file(parameter_file(entry.soil))};
  // The doubles are keyed by their bits, so 0.0 and -0.0 differ. Runs that differ only in setim
  // share a preparation when is_single_time() agrees.
  const PreparationKey key{config.parameter_file.name,
                           std::bit_cast<std::uint64_t>(config.arguments.parameter_file_wtd()),
                           std::bit_cast<std::uint64_t>(config.arguments.rain),
                           config.arguments.is_single_time()};
  const auto shared = cache_.get(key, [&] { return prepare(config); });
  // A copy, since other runs may start from the same entry.
  RunResult result = shared->so_far;
  result.id = entry.id;
  if (!shared->prepared) return result;
  RunReceivers receivers(result, options_);
  result.outcome = solve_rows(*shared->prepared, config.arguments.setim, receivers.receiver());
  result.report += receivers.report();
  return result;
}

}  // namespace kolvat::batch
