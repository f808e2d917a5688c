// The soak of the correctly rounded pow and exp against MPFR: COUNT pairs
// (default 10^9) drawn in turn from every distribution of the tests, on
// THREADS threads (default: all), each block of pairs seeded by its number,
// so that a run is reproducible and its parts can be rerun. Each pair is
// computed by the single call and by the array forms of every path the
// processor has. Prints progress to standard error, every mismatch to
// standard output, and a summary.
//
//   kolvat_elementary_soak [COUNT] [THREADS] [FIRST_BLOCK]
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "numerics/elementary_arguments.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/elementary_path.hpp"
#include "numerics/mpfr_oracle.hpp"

namespace {

constexpr std::uint64_t block = 1 << 16;

bool same_bits(double a, double b) {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::memcpy(&x, &a, 8);
  std::memcpy(&y, &b, 8);
  return x == y || (a != a && b != b);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000000u;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
  const std::uint64_t first = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
  const std::uint64_t blocks = (count + block - 1) / block;
  const auto& pows = kolvat::testing::pow_distributions();
  const auto& exps = kolvat::testing::exp_distributions();
  const std::size_t kinds = pows.size() + exps.size();
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex out_lock;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      kolvat::testing::MpfrOracle oracle;
      std::vector<double> x(block), y(block), want(block), out(block);
      for (std::uint64_t b = next++; b < blocks; b = next++) {
        const std::uint64_t number = first + b;
        kolvat::testing::ArgumentStream s(0x50a4000000000000u ^ (number * 0x9e3779b97f4a7c15u));
        const std::size_t kind = number % kinds;
        const bool is_pow = kind < pows.size();
        for (std::uint64_t i = 0; i < block; ++i) {
          if (is_pow) {
            const kolvat::testing::PowArgument a = pows[kind].draw(s);
            x[i] = a.x;
            y[i] = a.y;
            want[i] = oracle.pow(a.x, a.y);
          } else {
            x[i] = exps[kind - pows.size()].draw(s);
            want[i] = oracle.exp(x[i]);
          }
        }
        // The single calls, then the array forms of every path the
        // processor has, in arrays of 20 (the nodes of a stage).
        const auto report = [&](const char* how, std::uint64_t i, double got) {
          ++mismatches;
          const std::lock_guard<std::mutex> lock(out_lock);
          if (is_pow) {
            std::printf("%s pow(%a, %a) = %a, MPFR %a (block %" PRIu64 ")\n", how, x[i], y[i], got, want[i], number);
          } else {
            std::printf("%s exp(%a) = %a, MPFR %a (block %" PRIu64 ")\n", how, x[i], got, want[i], number);
          }
        };
        for (std::uint64_t i = 0; i < block; ++i) {
          const double got = is_pow ? kolvat::math::pow(x[i], y[i]) : kolvat::math::exp(x[i]);
          if (!same_bits(got, want[i])) report("single call", i, got);
        }
        for (const kolvat::math::ElementaryPath path : kolvat::math::all_elementary_paths) {
          if (!kolvat::math::path_available(path)) continue;
          for (std::uint64_t i = 0; i < block; i += 20) {
            const std::size_t n = std::min<std::uint64_t>(20, block - i);
            const std::span<double> results = std::span(out).subspan(i, n);
            if (is_pow) {
              kolvat::math::detail::pow_arrays(path, std::span(x).subspan(i, n), std::span(y).subspan(i, n), results);
            } else {
              kolvat::math::detail::exp_arrays(path, std::span(x).subspan(i, n), results);
            }
          }
          const std::string how = std::string(kolvat::math::path_name(path)) + " arrays";
          for (std::uint64_t i = 0; i < block; ++i) {
            if (!same_bits(out[i], want[i])) report(how.c_str(), i, out[i]);
          }
        }
        const std::uint64_t d = ++done;
        if (d % 256 == 0) {
          const std::lock_guard<std::mutex> lock(out_lock);
          std::fprintf(stderr, "soak: %" PRIu64 " of %" PRIu64 " blocks\n", d, blocks);
        }
      }
    });
  }
  for (std::thread& th : pool) th.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak: %" PRIu64 " pairs from block %" PRIu64 " on %u threads in %.0f s: %" PRIu64 " misrounded\n",
              blocks * block, first, threads, seconds, mismatches.load());
  return mismatches.load() == 0 ? 0 : 1;
}
