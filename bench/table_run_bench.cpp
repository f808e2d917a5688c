// Whole runs in process through the run entry point, as the executable
// makes them but without process start-up: the parameter file, the
// milestones and the rows, rendered by the console report into memory. One
// soil of each family: van Genuchten with Mualem conductivity, Brooks-Corey
// with the power law, and van Genuchten with Gardner's exponential
// conductivity.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "example_soil.hpp"
#include "report/report_writer.hpp"
#include "run/run.hpp"
#include "textio/record_sink.hpp"

namespace kolvat::bench {
namespace {

// One run of `kolvat 1.5 rain [setim]`; returns the size of the report so
// that nothing of it is optimised away. A missing bracket ends the run.
std::size_t run_in_process(const RunConfig& config) {
  RecordSink out = RecordSink::in_memory();
  ReportWriter report(out, [](RecordSink&, std::string_view) { return false; });
  run(config, report);
  return out.captured().size();
}

void BM_table_run(benchmark::State& bench, const char* soil, double rain) {
  const RunConfig config = example_config(soil, rain);
  for (auto _ : bench) benchmark::DoNotOptimize(run_in_process(config));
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
  const RunConfig config = example_config(soil, rain, setim);
  for (auto _ : bench) benchmark::DoNotOptimize(run_in_process(config));
}
BENCHMARK_CAPTURE(BM_single_time_run, loam_rain_10h, "loam", 5e-6, 36000.0)
    ->Unit(benchmark::kMicrosecond);

// The rows alone, from a run prepared once: the share of the rows in a run.
void BM_table_rows(benchmark::State& bench, const char* soil, double rain) {
  const ColumnSolution prepared = example_prepared_run(soil, rain);
  DiscardingReceiver receiver;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(solve_rows(prepared, std::nullopt, receiver).status());
  }
}
BENCHMARK_CAPTURE(BM_table_rows, loam_ponded, "loam", 0.0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolvat::bench

namespace kolvat::bench {
namespace {

// The loam table `1.5 0` by the fixed rule and by the converged numerics at
// the tolerances of docs/performance.md, interleaved by the benchmark's own
// repetitions: the pair that says what the converged solution costs.
void BM_loam_table_numerics(benchmark::State& bench, Numerics numerics, double tolerance) {
  RunConfig config = example_config("loam", 0.0);
  config.numerics = {numerics, tolerance};
  for (auto _ : bench) benchmark::DoNotOptimize(run_in_process(config));
}
BENCHMARK_CAPTURE(BM_loam_table_numerics, fixed, Numerics::fixed, default_tolerance)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_loam_table_numerics, converged_1e_6, Numerics::converged, 1e-6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_loam_table_numerics, converged_1e_8, Numerics::converged, 1e-8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_loam_table_numerics, converged_1e_10, Numerics::converged, 1e-10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_loam_table_numerics, converged_1e_12, Numerics::converged, 1e-12)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_loam_table_numerics, converged_1e_14, Numerics::converged, 1e-14)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolvat::bench
