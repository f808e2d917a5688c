#include "web/page_storm.hpp"

#include <algorithm>

namespace kolvat::web {

namespace {
constexpr double least_time_after_rain = 3600.0;  // s

// The warnings as printed; the input checks' findings are the page's own
// to show before it asks for a run.
class WarningReceiver final : public RunReceiver {
 public:
  void warning(std::string_view text) override { warnings.emplace_back(text); }
  std::vector<std::string> warnings;
};
}  // namespace

double page_storm_end(const Storm& storm) {
  const double last_start = storm.steps().back().start;
  return last_start + std::max(least_time_after_rain, last_start / 2.0);
}

std::vector<double> page_storm_times(double end) {
  std::vector<double> times;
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
  const StormConfig config{input.wtd, ParameterSource::in_memory(input.parameter_text), input.storm,
                           std::move(options), input.numerics};
  WarningReceiver receiver;
  StormRunOutcome result = run_storm(config, receiver);
  return {std::move(result), std::move(receiver.warnings), end};
}

std::string_view storm_event_name(StormEvent event) {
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
      return "end";
  }
  return "";
}

}  // namespace kolvat::web
