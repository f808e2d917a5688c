// The engine's correctly rounded pow and exp beside the C library's:
// throughput (independent calls over an array) and latency (each call's
// argument waiting on the previous result), for each path of the engine's
// functions. The C library's FMA and non-FMA code paths are chosen by glibc
// at start-up: run once as is and once with
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA,-AVX2,-FMA4 for the second.
//
// pow/arrays and exp/arrays time the array forms on each path, per element.
// BM_undecided_share counts, on the engine's own argument distributions, the
// calls that the screening phase and the double-double phase leave undecided
// (counters "screening" and "double", fractions).
#include <benchmark/benchmark.h>

#include <cfenv>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "numerics/elementary_arguments.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/elementary_path.hpp"
#include "numerics/scalar_paths.hpp"
#include "numerics/screening_pow.hpp"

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

// The array forms on each path the processor has, over the arguments in
// arrays of 20 (a stage of the quadrature's nodes) or one array of 4096:
// the time per element. `of_pow` chooses pow, or exp.
void arrays(benchmark::State& state, math::ElementaryPath path, std::size_t length, bool of_pow) {
  if (!math::path_available(path)) {
    state.SkipWithError("path not available");
    return;
  }
  const Arguments& a = arguments();
  std::vector<double> out(count);
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; i += length) {
      const std::size_t n = std::min(length, count - i);
      const std::span<double> results = std::span(out).subspan(i, n);
      if (of_pow) {
        math::detail::pow_arrays(path, std::span(a.x).subspan(i, n), std::span(a.y).subspan(i, n), results);
      } else {
        math::detail::exp_arrays(path, std::span(a.e).subspan(i, n), results);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

const int registered_arrays = [] {
  for (const math::ElementaryPath path : math::all_elementary_paths) {
    const std::string name(math::path_name(path));
    for (const std::size_t length : {std::size_t{20}, std::size_t{4096}}) {
      const std::string suffix = name + "/" + std::to_string(length);
      benchmark::RegisterBenchmark(("pow/arrays/" + suffix).c_str(), arrays, path, length, true);
      benchmark::RegisterBenchmark(("exp/arrays/" + suffix).c_str(), arrays, path, length, false);
    }
  }
  return 0;
}();

BENCHMARK(throughput_pow<c_pow>)->Name("pow/throughput/c_library");
BENCHMARK(throughput_pow<math::detail::pow_fused>)->Name("pow/throughput/engine_fma");
BENCHMARK(throughput_pow<math::detail::pow_portable>)->Name("pow/throughput/engine_portable");
BENCHMARK(latency_pow<c_pow>)->Name("pow/latency/c_library");
BENCHMARK(latency_pow<math::detail::pow_fused>)->Name("pow/latency/engine_fma");
BENCHMARK(latency_pow<math::detail::pow_portable>)->Name("pow/latency/engine_portable");
// Through the entry points, which check the caller's rounding direction
// (nearest_rounding.hpp), in round to nearest and downward: the cost of
// computing in round to nearest whatever the direction.
double engine_pow(double x, double y) { return math::pow(x, y); }
double engine_exp(double x) { return math::exp(x); }
template <void (*Bench)(benchmark::State&), int Direction>
void in_direction(benchmark::State& state) {
  const int saved = std::fegetround();
  std::fesetround(Direction);
  Bench(state);
  std::fesetround(saved);
}
BENCHMARK(in_direction<latency_pow<engine_pow>, FE_TONEAREST>)->Name("pow/latency/entry_nearest");
BENCHMARK(in_direction<latency_pow<engine_pow>, FE_DOWNWARD>)->Name("pow/latency/entry_downward");
BENCHMARK(in_direction<throughput_pow<engine_pow>, FE_TONEAREST>)
    ->Name("pow/throughput/entry_nearest");
BENCHMARK(in_direction<throughput_pow<engine_pow>, FE_DOWNWARD>)
    ->Name("pow/throughput/entry_downward");
BENCHMARK(in_direction<latency_exp<engine_exp>, FE_TONEAREST>)->Name("exp/latency/entry_nearest");
BENCHMARK(in_direction<latency_exp<engine_exp>, FE_DOWNWARD>)->Name("exp/latency/entry_downward");
BENCHMARK(throughput_exp<c_exp>)->Name("exp/throughput/c_library");
BENCHMARK(throughput_exp<math::detail::exp_fused>)->Name("exp/throughput/engine_fma");
BENCHMARK(throughput_exp<math::detail::exp_portable>)->Name("exp/throughput/engine_portable");
BENCHMARK(latency_exp<c_exp>)->Name("exp/latency/c_library");
BENCHMARK(latency_exp<math::detail::exp_fused>)->Name("exp/latency/engine_fma");
BENCHMARK(latency_exp<math::detail::exp_portable>)->Name("exp/latency/engine_portable");

// The share of arguments that each phase leaves undecided on each
// distribution of the engine's arguments, 2^20 draws each: "screening" of the
// screening phase (which the vector paths finish with a scalar call), "double"
// of the double-double phase after it (which the exact cases and the
// wide phases finish); the time is that of the process's pow.
void BM_undecided_share(benchmark::State& state) {
  const testing::PowDistribution& d = testing::pow_distributions()[static_cast<std::size_t>(state.range(0))];
  std::int64_t screening = 0;
  std::int64_t double_double = 0;
  std::int64_t total = 0;
  for (auto _ : state) {
    testing::ArgumentStream s(11);
    for (int i = 0; i < (1 << 20); ++i) {
      const testing::PowArgument a = d.draw(s);
      if (!(a.x >= 0x1p-1022) || std::isinf(a.x)) continue;
      const auto x_bits = std::bit_cast<std::uint64_t>(a.x);
      if (!math::detail::screening_pow<math::detail::SplitArithmetic>(x_bits, a.y).decided) {
        ++screening;
        double_double += math::detail::double_double_pow_on_path(x_bits, a.y).decided ? 0 : 1;
      }
      ++total;
      benchmark::DoNotOptimize(math::pow(a.x, a.y));
    }
  }
  state.SetLabel(std::string(d.name));
  state.counters["screening"] = static_cast<double>(screening) / static_cast<double>(total);
  state.counters["double"] = static_cast<double>(double_double) / static_cast<double>(total);
  state.SetItemsProcessed(total);
}
BENCHMARK(BM_undecided_share)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolvat::bench
