// The costly routines one at a time, on the shipped example soils: the
// relative conductivity of each type, the front-advance function, a nested
// code-2 integral and one evaluation of the time equation after ponding.
// The points lie inside the soil column above a water table at 1.5 m.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "example_soil.hpp"
#include "infiltration/residual_equations.hpp"
#include "infiltration/wetting_front.hpp"
#include "numerics/quadrature.hpp"
#include "soil/relative_conductivity.hpp"

namespace kolvat::bench {
namespace {

constexpr double rain = 5e-6;  // m/s
constexpr double head = 0.75;  // m, unsaturated in every example soil
constexpr double depth = 0.5;  // m, a front depth above every saturated zone

// Type 4 has no shipped soil: the Gardner loam with a rational curve of
// head scale 0.5 m and exponent 2 stands in for one.
ModelState model_with_conductivity(const char* soil, std::int32_t ikuns) {
  ModelState state = example_model(soil, rain);
  if (ikuns == conductivity_gardner_rational) {
    state.wtga2.ikuns = conductivity_gardner_rational;
    state.wtga1.hcg = 0.5;
    state.wtga1.kpar = 2.0;
  }
  return state;
}

void BM_vkuns(benchmark::State& bench, const char* soil, std::int32_t ikuns) {
  const ModelState state = model_with_conductivity(soil, ikuns);
  const std::int32_t iswcc = state.wtga2.iswcc;
  double h = head;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(h);
    benchmark::DoNotOptimize(vkuns(state, h, iswcc, state.wtga2.ikuns));
  }
}
BENCHMARK_CAPTURE(BM_vkuns, mualem_van_genuchten, "loam", conductivity_mualem_van_genuchten);
BENCHMARK_CAPTURE(BM_vkuns, power_law, "brooks-corey-loam", conductivity_power_law);
BENCHMARK_CAPTURE(BM_vkuns, gardner_exponential, "gardner-loam", conductivity_gardner_exponential);
BENCHMARK_CAPTURE(BM_vkuns, gardner_rational, "gardner-loam", conductivity_gardner_rational);

// func: one code-1 integral (20 conductivity values) and one water content.
void BM_func(benchmark::State& bench, const char* soil) {
  ModelState state = example_model(soil, rain);
  double z = depth;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(func(state, z));
  }
}
BENCHMARK_CAPTURE(BM_func, loam, "loam");
BENCHMARK_CAPTURE(BM_func, brooks_corey_loam, "brooks-corey-loam");
BENCHMARK_CAPTURE(BM_func, gardner_loam, "gardner-loam");

// Q2(0, z): the ponded travel time, 400 conductivity values.
void BM_qgaus_code2(benchmark::State& bench, const char* soil) {
  ModelState state = example_model(soil, rain);
  double z = depth;
  double result = 0.0;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(z);
    qgaus(state, integrand_func, 0.0, z, model_order, result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK_CAPTURE(BM_qgaus_code2, loam, "loam");
BENCHMARK_CAPTURE(BM_qgaus_code2, brooks_corey_loam, "brooks-corey-loam");
BENCHMARK_CAPTURE(BM_qgaus_code2, gardner_loam, "gardner-loam");

// One evaluation of the selector-2 equation: 420 conductivity values.
void BM_gfsvc(benchmark::State& bench, const char* soil) {
  MilestoneModel model = example_model_after_milestones(soil, rain);
  model.state.gapar.tcur = 0.5 * model.driver.tw;
  double z = depth;
  double f = 0.0;
  double df = 0.0;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(z);
    gfsvc(model.state, z, f, df);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(df);
  }
}
BENCHMARK_CAPTURE(BM_gfsvc, loam, "loam");
BENCHMARK_CAPTURE(BM_gfsvc, brooks_corey_loam, "brooks-corey-loam");
BENCHMARK_CAPTURE(BM_gfsvc, gardner_loam, "gardner-loam");

}  // namespace
}  // namespace kolvat::bench
