/*
 * Sets the end of a storm run from its last step, spreads output times evenly up to that end, and
 * has the sweep layer record the run into the result returned here. The same end goes into the
 * grid, the options and the returned value, so the three agree.
 */
#include "web/page_storm.hpp"

#include <algorithm>
#include <utility>

#include "sweep/storm_recorded_run.hpp"

namespace kolvat::web {

namespace {
constexpr double least_time_after_rain = 3600.0;  // s
}  // namespace

double page_storm_end(const Storm& storm) {
  const double last_start = storm.steps().back().start;
  // Half the last start wins only beyond 7200 s: a start at 1800 s ends at 5400 s, one at 10800 s
  // at 16200 s.
  return last_start + std::max(least_time_after_rain, last_start / 2.0);
}

std::vector<double> page_storm_times(double end) {
  std::vector<double> times;
  // One more than the intervals, since both 0 and the end are included.
  times.reserve(page_storm_grid_intervals + 1);
  for (int i = 0; i <= page_storm_grid_intervals; ++i) {
    times.push_back(i * end / page_storm_grid_intervals);
  }
  return times;
}

PageStormRun storm_run_for_page(const PageStormInput& input) {
  const double end = page_storm_end(input.storm);
  StormOptions options;
  options.depression_storage = input.depression_storage;
  options.output_times = page_storm_times(end);
  options.end = end;
  const RunConfig config{{input.wtd, 0.0, std::nullopt},
                         ParameterSource::in_memory(input.parameter_text),
                         input.numerics};
  PageStormRun page_run{RunResult{}, end};
  RunResult& result = page_run.result;
  result.id = input.id;
  result.storm = StormRecord{input.storm_name, input.depression_storage, std::nullopt};
  record_storm_run(config, input.storm, options,
                   {.report = false, .search_on = false, .run_invalid_soil = true}, result);
  return page_run;
}

}  // namespace kolvat::web
