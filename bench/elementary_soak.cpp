// The soak of the correctly rounded pow and exp against MPFR: COUNT pairs
// (default 10^9) drawn in turn from every distribution of the tests, on
// THREADS threads (default: all), each block of pairs seeded by its number,
// so that a run is reproducible and its parts can be rerun. Prints progress
// to standard error, every mismatch to standard output, and a summary.
//
//   kolvat_elementary_soak [COUNT] [THREADS] [FIRST_BLOCK]
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "numerics/elementary_arguments.hpp"
#include "numerics/elementary_functions.hpp"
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
  std::mutex out;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      kolvat::testing::MpfrOracle oracle;
      for (std::uint64_t b = next++; b < blocks; b = next++) {
        const std::uint64_t number = first + b;
        kolvat::testing::ArgumentStream s(0x50a4000000000000u ^ (number * 0x9e3779b97f4a7c15u));
        const std::size_t kind = number % kinds;
        for (std::uint64_t i = 0; i < block; ++i) {
          double got = 0;
          double want = 0;
          char text[160];
          if (kind < pows.size()) {
            const kolvat::testing::PowArgument a = pows[kind].draw(s);
            got = kolvat::math::pow(a.x, a.y);
            want = oracle.pow(a.x, a.y);
            std::snprintf(text, sizeof text, "pow(%a, %a)", a.x, a.y);
          } else {
            const double x = exps[kind - pows.size()].draw(s);
            got = kolvat::math::exp(x);
            want = oracle.exp(x);
            std::snprintf(text, sizeof text, "exp(%a)", x);
          }
          if (!same_bits(got, want)) {
            ++mismatches;
            const std::lock_guard<std::mutex> lock(out);
            std::printf("%s = %a, MPFR %a (block %" PRIu64 ")\n", text, got, want, number);
          }
        }
        const std::uint64_t d = ++done;
        if (d % 256 == 0) {
          const std::lock_guard<std::mutex> lock(out);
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
