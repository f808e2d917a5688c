// The engine's correctly rounded pow and exp beside the C library's:
// throughput (independent calls over an array) and latency (each call's
// argument waiting on the previous result), for each path of the engine's
// functions. The C library's FMA and non-FMA code paths are chosen by glibc
// at start-up: run once as is and once with
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA,-AVX2,-FMA4 for the second.
//
// BM_accurate_share counts, on the engine's own argument distributions, the
// calls whose fast phase leaves the result undecided (counter "undecided",
// a fraction), and times what those cost on average per call.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/elementary_arguments.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/elementary_path.hpp"
#include "numerics/fast_phases.hpp"

namespace kolvat::bench {
namespace {

constexpr std::size_t count = 4096;

// Arguments like the engine's (1 - p)^m and Se^(1/m), the most frequent.
struct Arguments {
  std::vector<double> x, y, e;
};

const Arguments& arguments() {
  static const Arguments a = [] {
    Arguments r;
    testing::ArgumentStream s(7);
    const auto& d = testing::pow_distributions();
    for (std::size_t i = 0; i < count; ++i) {
      const testing::PowArgument p = d[4 + i % 3].draw(s);
      r.x.push_back(p.x);
      r.y.push_back(p.y);
      r.e.push_back(-s.uniform(0.5, 20.0) * s.log_uniform(-10, 4));
    }
    return r;
  }();
  return a;
}

template <double (*Pow)(double, double)>
void throughput_pow(benchmark::State& state) {
  const Arguments& a = arguments();
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(Pow(a.x[i], a.y[i]));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

template <double (*Pow)(double, double)>
void latency_pow(benchmark::State& state) {
  const Arguments& a = arguments();
  for (auto _ : state) {
    double r = 0.0;
    for (std::size_t i = 0; i < count; ++i) r = Pow(a.x[i] + (r - r), a.y[i]);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

template <double (*Exp)(double)>
void throughput_exp(benchmark::State& state) {
  const Arguments& a = arguments();
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(Exp(a.e[i]));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

template <double (*Exp)(double)>
void latency_exp(benchmark::State& state) {
  const Arguments& a = arguments();
  for (auto _ : state) {
    double r = 0.0;
    for (std::size_t i = 0; i < count; ++i) r = Exp(a.e[i] + (r - r));
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

double c_pow(double x, double y) { return std::pow(x, y); }  // NOLINT: the C library's, on purpose
double c_exp(double x) { return std::exp(x); }

BENCHMARK(throughput_pow<c_pow>)->Name("pow/throughput/c_library");
BENCHMARK(throughput_pow<math::detail::pow_fused>)->Name("pow/throughput/engine_fma");
BENCHMARK(throughput_pow<math::detail::pow_portable>)->Name("pow/throughput/engine_portable");
BENCHMARK(latency_pow<c_pow>)->Name("pow/latency/c_library");
BENCHMARK(latency_pow<math::detail::pow_fused>)->Name("pow/latency/engine_fma");
BENCHMARK(latency_pow<math::detail::pow_portable>)->Name("pow/latency/engine_portable");
BENCHMARK(throughput_exp<c_exp>)->Name("exp/throughput/c_library");
BENCHMARK(throughput_exp<math::detail::exp_fused>)->Name("exp/throughput/engine_fma");
BENCHMARK(throughput_exp<math::detail::exp_portable>)->Name("exp/throughput/engine_portable");
BENCHMARK(latency_exp<c_exp>)->Name("exp/latency/c_library");
BENCHMARK(latency_exp<math::detail::exp_fused>)->Name("exp/latency/engine_fma");
BENCHMARK(latency_exp<math::detail::exp_portable>)->Name("exp/latency/engine_portable");

// The share of undecided fast phases on each distribution of the engine's
// arguments, 2^20 draws each.
void BM_accurate_share(benchmark::State& state) {
  const testing::PowDistribution& d = testing::pow_distributions()[static_cast<std::size_t>(state.range(0))];
  std::int64_t undecided = 0;
  std::int64_t total = 0;
  for (auto _ : state) {
    testing::ArgumentStream s(11);
    for (int i = 0; i < (1 << 20); ++i) {
      const testing::PowArgument a = d.draw(s);
      if (!(a.x >= 0x1p-1022) || std::isinf(a.x)) continue;
      const math::detail::FastResult r = math::detail::pow_fast_on_path(std::bit_cast<std::uint64_t>(a.x), a.y);
      undecided += r.decided ? 0 : 1;
      ++total;
      benchmark::DoNotOptimize(math::pow(a.x, a.y));
    }
  }
  state.SetLabel(std::string(d.name));
  state.counters["undecided"] = static_cast<double>(undecided) / static_cast<double>(total);
  state.SetItemsProcessed(total);
}
BENCHMARK(BM_accurate_share)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolvat::bench
