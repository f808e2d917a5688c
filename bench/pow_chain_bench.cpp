// Why the curves evaluate a rule's nodes stage by stage: pow calls that
// wait on each other against pow calls that do not.
//
// A call of pow takes a few dozen nanoseconds, most of it a chain of
// dependent floating-point operations. When each call needs the result of
// the one before, the processor can only run them one after another; when
// consecutive calls are independent, it overlaps the next call with the
// one still in flight. Same calls, same arguments, same results.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "example_soil.hpp"
#include "numerics/floating_point_mode.hpp"
#include "numerics/gauss_legendre.hpp"
#include "soil/soil_curves.hpp"

namespace kolvat::bench {
namespace {

constexpr std::size_t nodes = 20;

// Effective saturations spread as over the nodes of a Kr integral, and an
// exponent like 1 / m of a van Genuchten soil. Both are hidden from the
// optimiser, which would otherwise compute the calls at compile time. The
// exponent is read from an array at each call: one exponent kept in a
// stack slot across the calls made the figures depend on the code around
// the loop (11 to 45 ns a call for the same independent calls in different
// builds, AMD EPYC), hiding the effect this benchmark is about.
std::array<double, nodes> saturations() {
  std::array<double, nodes> se{};
  for (std::size_t j = 0; j < nodes; ++j) se[j] = 0.99 - 0.04 * static_cast<double>(j);
  benchmark::DoNotOptimize(se);
  return se;
}
std::array<double, nodes> exponents() {
  std::array<double, nodes> y{};
  for (std::size_t j = 0; j < nodes; ++j) y[j] = 1.0 / 0.36;
  benchmark::DoNotOptimize(y);
  return y;
}

// Each call's argument waits for the previous call's result: adding
// (r - r), which is 0 for a finite r, changes no value but makes the
// dependency real (without fast-math the compiler may not remove it).
void BM_pow_dependent(benchmark::State& bench) {
  std::array<double, nodes> se = saturations();
  std::array<double, nodes> y = exponents();
  for (auto _ : bench) {
    benchmark::DoNotOptimize(se);  // may have changed: nothing is hoisted
    benchmark::DoNotOptimize(y);
    double r = 0.0;
    double sum = 0.0;
    for (std::size_t j = 0; j < nodes; ++j) {
      r = std::pow(se[j] + (r - r), y[j]);
      sum = sum + r;
    }
    benchmark::DoNotOptimize(sum);
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<long>(nodes));
}
BENCHMARK(BM_pow_dependent);

// The same calls, none waiting for another; the sum comes after.
void BM_pow_independent(benchmark::State& bench) {
  std::array<double, nodes> se = saturations();
  std::array<double, nodes> y = exponents();
  for (auto _ : bench) {
    benchmark::DoNotOptimize(se);  // may have changed: nothing is hoisted
    benchmark::DoNotOptimize(y);
    std::array<double, nodes> r;
    for (std::size_t j = 0; j < nodes; ++j) r[j] = std::pow(se[j], y[j]);
    double sum = 0.0;
    for (std::size_t j = 0; j < nodes; ++j) sum = sum + r[j];
    benchmark::DoNotOptimize(sum);
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<long>(nodes));
}
BENCHMARK(BM_pow_independent);

// The heads of the 20 nodes of Q1(0, 0.75 m).
std::array<double, nodes> heads() {
  std::array<double, nodes> h{};
  for (std::size_t j = 0; j < nodes; ++j) h[j] = gauss_legendre_20.x[j] * 0.375 + 0.375;
  return h;
}

// The loam's Mualem conductivity, on its van Genuchten curve.
MualemCurve<VanGenuchtenCurve> loam_mualem() {
  const Soil soil = example_prepared_run("loam", 5e-6).model().column().soil();
  return MualemCurve<VanGenuchtenCurve>(
      std::get<Mualem>(soil.conductivity),
      VanGenuchtenCurve(std::get<VanGenuchten>(soil.retention), soil.saturated_water_content),
      soil.saturated_water_content);
}

// The loam's Mualem conductivity (four pow calls in a chain per node) at
// the 20 nodes, node after node as one call each...
void BM_mualem_node_by_node(benchmark::State& bench) {
  const auto curve = loam_mualem();
  const std::array<double, nodes> h = heads();
  const FloatingPointModeScope mode;
  for (auto _ : bench) {
    std::array<double, nodes> kr;
    for (std::size_t j = 0; j < nodes; ++j) kr[j] = curve(h[j]);
    benchmark::DoNotOptimize(kr);
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<long>(nodes));
}
BENCHMARK(BM_mualem_node_by_node);

// ...and stage by stage across the nodes, as the integrals evaluate it:
// the same bits.
void BM_mualem_stage_by_stage(benchmark::State& bench) {
  const auto curve = loam_mualem();
  const std::array<double, nodes> h = heads();
  const FloatingPointModeScope mode;
  for (auto _ : bench) {
    std::array<double, nodes> kr;
    curve.at_nodes(h, kr);
    benchmark::DoNotOptimize(kr);
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<long>(nodes));
}
BENCHMARK(BM_mualem_stage_by_stage);

}  // namespace
}  // namespace kolvat::bench
