#include "web/page_run.hpp"

#include "report/answered_pause.hpp"
#include "report/report_writer.hpp"
#include "run/run.hpp"
#include "textio/record_sink.hpp"

namespace kolvat::web {

PageRun run_for_page(const PageRunInput& input) {
  RunConfig config;
  config.arguments = {input.wtd, input.rain, input.setim};
  config.parameter_file = ParameterSource::in_memory(input.parameter_text);
  PageRun result;
  RecordSink sink = RecordSink::in_memory();
  // A page never waits: a pause is answered at once, to end the run, and
  // its message and prompt stay in the report as the console shows them.
  constexpr bool search_on = false;
  ReportWriter report(sink, answered_pause(search_on));
  RunRecorder recorder(result.record, &report, search_on);
  result.record.end(run(config, recorder));
  result.report = sink.take_captured();
  return result;
}

}  // namespace kolvat::web
