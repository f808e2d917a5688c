/*
 * Runs the solver with receivers that fill a record and, if asked, a report kept in memory. A run
 * goes through the preparation first and then, if that left a solution, through its rows, both
 * writing to the same result. Each step sets up fresh receivers, stores its outcome over the
 * previous one and adds its report text after what is there.
 */
#include "sweep/recorded_run.hpp"

#include <memory>
#include <utility>

#include "report/answered_pause.hpp"
#include "report/report_writer.hpp"
#include "textio/record_sink.hpp"

namespace kolvat {

namespace {

// Where a run's events go: the record, and through it the report.
class RunReceivers {
 public:
  RunReceivers(RunRecord& record, const RecordOptions& options)
      : sink_(RecordSink::in_memory()),
        report_(options.report
                    ? std::make_unique<ReportWriter>(sink_, answered_pause(options.search_on))
                    : nullptr),
        recorder_(record, report_.get(), {options.search_on, options.run_invalid_soil}) {}

  RunReceiver& receiver() { return recorder_; }
  std::string report() { return sink_.take_captured(); }

 private:
  // The order matters: the report writer is built on the sink and the recorder takes the writer's
  // pointer, so each must be constructed after, and destroyed before, what it uses.
  RecordSink sink_;
  std::unique_ptr<ReportWriter> report_;
  RunRecorder recorder_;
};

}  // namespace

RecordedPreparation record_preparation(const RunConfig& config, const RecordOptions& options) {
  RecordedPreparation prepared;
  prepared.so_far.record.numerics = config.numerics.numerics;
  RunReceivers receivers(prepared.so_far.record, options);
  Preparation preparation = prepare_run(config, receivers.receiver());
  prepared.so_far.record.outcome = preparation.outcome;
  prepared.so_far.report = receivers.report();
  prepared.solution = std::move(preparation.solution);
  return prepared;
}

void record_rows(const ColumnSolution& solution, std::optional<double> setim,
                 const RecordOptions& options, RunResult& result) {
  RunReceivers receivers(result.record, options);
  result.record.outcome = solve_rows(solution, setim, receivers.receiver());
  result.report += receivers.report();
}

void record_rows_at(const ColumnSolution& solution, std::span<const double> times,
                    const RecordOptions& options, RunResult& result) {
  for (std::size_t k = 0; k < times.size(); ++k) {
    const std::size_t rows_before = result.record.rows.size();
    record_rows(solution, times[k], options, result);
    // Without a new row, back() would renumber an earlier time's row or read an empty list. For
    // times 60, 120 and 180, the row at 180 has k = 2 and gets number 3.
    if (result.record.rows.size() > rows_before) {
      result.record.rows.back().row = static_cast<int>(k) + 1;
    }
    if (!result.record.outcome.ok()) return;
  }
}

RunResult record_run_at(RunConfig config, std::span<const double> times,
                        const RecordOptions& options) {
  if (times.empty()) return record_run(config, options);
  // Set before the preparation, which must be a single-time run's for the rows that follow; config
  // is a copy, so the caller's stays unchanged.
  config.arguments.setim = times.front();
  RecordedPreparation prepared = record_preparation(config, options);
  if (prepared.solution) record_rows_at(*prepared.solution, times, options, prepared.so_far);
  return std::move(prepared.so_far);
}

RunResult record_run(const RunConfig& config, const RecordOptions& options) {
  RecordedPreparation prepared = record_preparation(config, options);
  if (prepared.solution) {
    record_rows(*prepared.solution, config.arguments.setim, options, prepared.so_far);
  }
  // A member is not moved implicitly on return, so without std::move the whole record and report
  // would be copied.
  return std::move(prepared.so_far);
}

}  // namespace kolvat
