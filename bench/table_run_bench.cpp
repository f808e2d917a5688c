// Whole runs in process, as the executable makes them but without process
// start-up and with the records captured in memory: the parameter file, the
// milestones and the solution. One soil of each family: van Genuchten with
// Mualem conductivity, Brooks-Corey with the power law, and van Genuchten
// with Gardner's exponential conductivity.

#include <benchmark/benchmark.h>

#include <string>

#include "driver/driver_values.hpp"
#include "driver/floating_point_mode.hpp"
#include "driver/milestones.hpp"
#include "driver/model_state.hpp"
#include "driver/parameter_file.hpp"
#include "driver/solution_table.hpp"
#include "example_soil.hpp"
#include "textio/console.hpp"

namespace kolvat::bench {
namespace {

// One run of `kolvat 1.5 rain` (table) or `kolvat 1.5 rain setim`; returns
// the size of the report so that nothing of it is optimised away.
std::size_t run_in_process(const std::string& parameter_file, double rain, RunMode mode,
                           double setim) {
  ModelState state;
  DriverValues driver;
  Console console = Console::capturing();
  driver.mode = mode;
  driver.setim = setim;
  driver.command_line_wtd = water_table_depth;
  state.gapar.rain = rain;
  read_parameter_file(state, driver, console, parameter_file);
  compute_milestones(state, driver, console);
  write_solution_table(state, driver, console);
  return console.captured().size();
}

void BM_table_run(benchmark::State& bench, const char* soil, double rain) {
  set_floating_point_mode();
  const std::string file = example_parameter_file(soil);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(run_in_process(file, rain, RunMode::table, 0.0));
  }
}
BENCHMARK_CAPTURE(BM_table_run, loam_rain, "loam", 5e-6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_table_run, loam_ponded, "loam", 0.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_table_run, brooks_corey_loam_rain, "brooks-corey-loam", 5e-6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_table_run, brooks_corey_loam_ponded, "brooks-corey-loam", 0.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_table_run, gardner_loam_rain, "gardner-loam", 5e-6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_table_run, gardner_loam_ponded, "gardner-loam", 0.0)
    ->Unit(benchmark::kMillisecond);

// The single-time run of bench/profile.sh, for comparison with the whole
// process: what is left of its time is process start-up.
void BM_single_time_run(benchmark::State& bench, const char* soil, double rain, double setim) {
  set_floating_point_mode();
  const std::string file = example_parameter_file(soil);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(run_in_process(file, rain, RunMode::single_time, setim));
  }
}
BENCHMARK_CAPTURE(BM_single_time_run, loam_rain_10h, "loam", 5e-6, 36000.0)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kolvat::bench
