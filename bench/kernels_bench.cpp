// The costly routines one at a time, on the shipped example soils: the
// relative conductivity of each type, the front-advance function, the
// ponded travel time (a nested integral) and one evaluation of the time
// equation after ponding. The points lie inside the soil column above a
// water table at 1.5 m. Each runs in the floating-point mode of a run.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "example_soil.hpp"
#include "infiltration/front_equations.hpp"
#include "infiltration/wetting_front.hpp"
#include "numerics/floating_point_mode.hpp"
#include "soil/relative_conductivity.hpp"

namespace kolvat::bench {
namespace {

constexpr double rain = 5e-6;  // m/s
constexpr double head = 0.75;  // m, unsaturated in every example soil
constexpr double depth = 0.5;  // m, a front depth above every saturated zone

// Type 4 has no shipped soil: the Gardner loam with a rational curve of
// head scale 0.5 m and exponent 2 stands in for one.
ConductivityCurve conductivity_of(const char* soil, std::int32_t ikuns) {
  SoilParameters p = example_prepared_run(soil, rain).model().column().soil();
  if (ikuns == conductivity_gardner_rational) {
    p.ikuns = conductivity_gardner_rational;
    p.hcg = 0.5;
    p.kpar = 2.0;
  }
  return make_conductivity_curve(p);
}

void BM_vkuns(benchmark::State& bench, const char* soil, std::int32_t ikuns) {
  const ConductivityCurve curve = conductivity_of(soil, ikuns);
  const FloatingPointModeScope mode;
  double h = head;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(h);
    benchmark::DoNotOptimize(vkuns(curve, h));
  }
}
BENCHMARK_CAPTURE(BM_vkuns, mualem_van_genuchten, "loam", conductivity_mualem_van_genuchten);
BENCHMARK_CAPTURE(BM_vkuns, power_law, "brooks-corey-loam", conductivity_power_law);
BENCHMARK_CAPTURE(BM_vkuns, gardner_exponential, "gardner-loam", conductivity_gardner_exponential);
BENCHMARK_CAPTURE(BM_vkuns, gardner_rational, "gardner-loam", conductivity_gardner_rational);

// func: one Kr integral (20 conductivity values) and one water content.
void BM_func(benchmark::State& bench, const char* soil) {
  const PreparedRun prepared = example_prepared_run(soil, rain);
  const SoilColumn& column = prepared.model().column();
  const FloatingPointModeScope mode;
  double z = depth;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(func(column, z));
  }
}
BENCHMARK_CAPTURE(BM_func, loam, "loam");
BENCHMARK_CAPTURE(BM_func, brooks_corey_loam, "brooks-corey-loam");
BENCHMARK_CAPTURE(BM_func, gardner_loam, "gardner-loam");

// Q2(0, z): the ponded travel time, 400 conductivity values.
void BM_ponded_travel_time(benchmark::State& bench, const char* soil) {
  const PreparedRun prepared = example_prepared_run(soil, rain);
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
void BM_gfsvc(benchmark::State& bench, const char* soil) {
  const PreparedRun prepared = example_prepared_run(soil, rain);
  const double shifted_time = 0.5 * prepared.milestones().tw;
  const FloatingPointModeScope mode;
  double z = depth;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(z);
    const PondedEquationValue value = gfsvc(prepared.model(), shifted_time, z);
    benchmark::DoNotOptimize(value.f);
    benchmark::DoNotOptimize(value.df);
  }
}
BENCHMARK_CAPTURE(BM_gfsvc, loam, "loam");
BENCHMARK_CAPTURE(BM_gfsvc, brooks_corey_loam, "brooks-corey-loam");
BENCHMARK_CAPTURE(BM_gfsvc, gardner_loam, "gardner-loam");

}  // namespace
}  // namespace kolvat::bench
