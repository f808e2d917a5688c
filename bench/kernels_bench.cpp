// The costly routines one at a time, on the shipped example soils: the
// relative conductivity of each type, the front-advance function, the
// ponded travel time (a nested integral) and one evaluation of the time
// equation after ponding. The points lie inside the soil column above a
// water table at 1.5 m. Each runs in the floating-point mode of a run.

#include <benchmark/benchmark.h>

#include "example_soil.hpp"
#include "infiltration/front_equations.hpp"
#include "infiltration/wetting_front.hpp"
#include "numerics/floating_point_mode.hpp"
#include "soil/soil_curves.hpp"

namespace kolvat::bench {
namespace {

constexpr double rain = 5e-6;  // m/s
constexpr double head = 0.75;  // m, unsaturated in every example soil
constexpr double depth = 0.5;  // m, a front depth above every saturated zone

// Gardner's rational curve has no shipped soil: the Gardner loam with a
// rational curve of head scale 0.5 m and exponent 2 stands in for one.
AnyConductivityCurve conductivity_of(const char* soil, bool rational) {
  Soil p = example_prepared_run(soil, rain).model().column().soil();
  if (rational) p.conductivity = GardnerRational{0.5, 2.0};
  return conductivity_curve(p);
}

void BM_relative_conductivity(benchmark::State& bench, const char* soil, bool rational) {
  const AnyConductivityCurve curve = conductivity_of(soil, rational);
  const FloatingPointModeScope mode;
  double h = head;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(h);
    benchmark::DoNotOptimize(relative_conductivity(curve, h));
  }
}
BENCHMARK_CAPTURE(BM_relative_conductivity, mualem_van_genuchten, "loam", false);
BENCHMARK_CAPTURE(BM_relative_conductivity, power_law, "brooks-corey-loam", false);
BENCHMARK_CAPTURE(BM_relative_conductivity, gardner_exponential, "gardner-loam", false);
BENCHMARK_CAPTURE(BM_relative_conductivity, gardner_rational, "gardner-loam", true);

// The time per unit advance: one Kr integral (20 conductivity values) and
// one water content.
void BM_time_per_advance(benchmark::State& bench, const char* soil) {
  const ColumnSolution prepared = example_prepared_run(soil, rain);
  const SoilColumn& column = prepared.model().column();
  const FloatingPointModeScope mode;
  double z = depth;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(time_per_advance(column, z));
  }
}
BENCHMARK_CAPTURE(BM_time_per_advance, loam, "loam");
BENCHMARK_CAPTURE(BM_time_per_advance, brooks_corey_loam, "brooks-corey-loam");
BENCHMARK_CAPTURE(BM_time_per_advance, gardner_loam, "gardner-loam");

// Q2(0, z): the ponded travel time, 400 conductivity values.
void BM_ponded_travel_time(benchmark::State& bench, const char* soil) {
  const ColumnSolution prepared = example_prepared_run(soil, rain);
  const SoilColumn& column = prepared.model().column();
  const FloatingPointModeScope mode;
  double z = depth;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(ponded_travel_time(column, 0.0, z));
  }
}
BENCHMARK_CAPTURE(BM_ponded_travel_time, loam, "loam");
BENCHMARK_CAPTURE(BM_ponded_travel_time, brooks_corey_loam, "brooks-corey-loam");
BENCHMARK_CAPTURE(BM_ponded_travel_time, gardner_loam, "gardner-loam");

// One evaluation of the time equation after ponding: 420 conductivity values.
void BM_ponded_time_equation(benchmark::State& bench, const char* soil) {
  const ColumnSolution prepared = example_prepared_run(soil, rain);
  const double shifted_time = 0.5 * prepared.milestones().tw;
  const FloatingPointModeScope mode;
  double z = depth;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(z);
    const PondedEquationValue value = ponded_time_equation(prepared.model(), shifted_time, z);
    benchmark::DoNotOptimize(value.f);
    benchmark::DoNotOptimize(value.df);
  }
}
BENCHMARK_CAPTURE(BM_ponded_time_equation, loam, "loam");
BENCHMARK_CAPTURE(BM_ponded_time_equation, brooks_corey_loam, "brooks-corey-loam");
BENCHMARK_CAPTURE(BM_ponded_time_equation, gardner_loam, "gardner-loam");

}  // namespace
}  // namespace kolvat::bench
