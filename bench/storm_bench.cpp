// A storm run beside the constant-rain table run on the loam: a month of
// five-minute steps (10,000 of them) with a shower each day that ponds the
// surface, through the storm run's entry as a client calls it. The same
// storm in twenty-minute steps has a quarter of the steps and the same
// ponding intervals: a run's cost follows the ponding intervals, not the
// steps (a rain-limited step is closed form), so the two take about the
// same time.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "example_soil.hpp"
#include "run/storm_entry.hpp"

namespace kolvat::bench {
namespace {

constexpr double loam_ksat = 2.888888888888889e-6;  // m/s, examples/loam
constexpr double minutes = 60.0;                    // s

// A month of rain in steps of `step_minutes`: each day a one-hour shower
// of five times ksat, a drizzle of a tenth of ksat for three hours after
// it, dry otherwise. Consecutive steps of one rain are kept apart, as a
// rain gauge's record has them.
Storm month_of_showers(int step_minutes, std::size_t steps) {
  std::vector<double> rains(steps);
  for (std::size_t i = 0; i < steps; ++i) {
    const double minute_of_day =
        static_cast<double>((i * static_cast<std::size_t>(step_minutes)) % (24 * 60));
    if (minute_of_day < 60.0) {
      rains[i] = 5.0 * loam_ksat;
    } else if (minute_of_day < 240.0) {
      rains[i] = 0.1 * loam_ksat;
    }
  }
  return std::get<Storm>(Storm::regular(step_minutes * minutes, rains));
}

StormConfig loam_storm(int step_minutes, std::size_t steps, bool rows_at_steps, Numerics numerics) {
  StormOptions options;
  options.rows_at_steps = rows_at_steps;
  return {water_table_depth, ParameterSource::file(example_parameter_file("loam")),
          month_of_showers(step_minutes, steps), options, NumericsOptions{numerics}};
}

// With rows at steps, each step that rains has its front searched for its
// row; without, only the ponding intervals' starts and ends are.
void BM_storm_run(benchmark::State& bench, int step_minutes, std::size_t steps, bool rows_at_steps,
                  Numerics numerics = Numerics::fixed) {
  const StormConfig config = loam_storm(step_minutes, steps, rows_at_steps, numerics);
  DiscardingReceiver receiver;
  std::size_t ponding = 0;
  for (auto _ : bench) {
    const StormRunOutcome outcome = run_storm(config, receiver);
    ponding = outcome.run ? outcome.run->ponding.size() : 0;
    benchmark::DoNotOptimize(ponding);
  }
  bench.counters["ponding_intervals"] = static_cast<double>(ponding);
  bench.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK_CAPTURE(BM_storm_run, loam_10000_five_minute_steps, 5, 10000, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_storm_run, loam_2500_twenty_minute_steps, 20, 2500, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_storm_run, loam_10000_five_minute_steps_with_their_rows, 5, 10000, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_storm_run, loam_2500_twenty_minute_steps_with_their_rows, 20, 2500, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_storm_run, loam_10000_five_minute_steps_converged, 5, 10000, false,
                  Numerics::converged)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_storm_run, loam_10000_five_minute_steps_with_their_rows_converged, 5, 10000,
                  true, Numerics::converged)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolvat::bench
