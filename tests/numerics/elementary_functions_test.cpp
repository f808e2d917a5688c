// The engine's pow and exp against MPFR: special values, the exact and
// midpoint families, thresholds, random distributions of a million pairs
// each (the engine's own arguments among them), every path with its array
// forms, the double-precision phases' error bounds, and independence of the
// floating-point mode.
#include "numerics/elementary_functions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <mpfr.h>

#include "numerics/double_bits.hpp"
#include "numerics/elementary_arguments.hpp"
#include "numerics/elementary_digest_arguments.hpp"
#include "numerics/elementary_path.hpp"
#include "numerics/elementary_tables.hpp"
#include "numerics/scalar_paths.hpp"
#include "numerics/floating_point_mode.hpp"
#include "numerics/mpfr_oracle.hpp"
#include "numerics/double_double_pow.hpp"
#include "numerics/screening_exp.hpp"
#include "numerics/screening_pow.hpp"

namespace kolvat {
namespace {

using testing::ArgumentStream;
using testing::MpfrOracle;
using testing::PowArgument;

using testing::same_bits;
using testing::shown;

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan_value = std::numeric_limits<double>::quiet_NaN();

// Work split over a few threads, each with its own oracle; returns the
// first few mismatches as text.
template <class Check>
std::vector<std::string> in_parallel(std::size_t count, Check check) {
  // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
  // thread.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  // One list per thread, sized before the threads start, so that they can append without a lock.
  std::vector<std::vector<std::string>> found(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      MpfrOracle oracle;
      // The indices are dealt out in strides: with 8 threads, thread 3 takes 3, 11, 19 and so on.
      // Each index is visited once, and costly neighbouring cases are spread over the threads.
      for (std::size_t i = t; i < count; i += threads) {
        // After five messages a thread skips its remaining checks, which keeps a broad failure
        // readable. The check receives its thread's list and may add several messages in one call.
        if (found[t].size() < 5) check(oracle, i, found[t]);
      }
    });
  }
  // The lists may be read only after the join.
  for (std::thread& th : pool) th.join();
  std::vector<std::string> all;
  for (auto& f : found) all.insert(all.end(), f.begin(), f.end());
  return all;
}

void check_pow(MpfrOracle& oracle, PowArgument a, std::vector<std::string>& found) {
  const double got = math::pow(a.x, a.y);
  const double want = oracle.pow(a.x, a.y);
  if (!same_bits(got, want)) {
    found.push_back("pow(" + shown(a.x) + ", " + shown(a.y) + ") = " + shown(got) + ", MPFR " +
                    shown(want));
  }
}

void check_exp(MpfrOracle& oracle, double x, std::vector<std::string>& found) {
  const double got = math::exp(x);
  const double want = oracle.exp(x);
  if (!same_bits(got, want)) found.push_back("exp(" + shown(x) + ") = " + shown(got) + ", MPFR " + shown(want));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The paths this build and processor have: each is tested, whichever the
// process would choose.
std::vector<math::ElementaryPath> available_paths() {
  std::vector<math::ElementaryPath> paths;
  for (const math::ElementaryPath p : math::all_elementary_paths) {
    if (math::path_available(p)) paths.push_back(p);
  }
  return paths;
}

std::string named(math::ElementaryPath path) { return std::string(math::path_name(path)); }

// x and y as arrays on every path, each result against `want`; and the
// same-y form, pow(x[i], y[0]), against the single calls. Mismatches are
// added to `found`.
void check_pow_arrays(const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& want, std::vector<std::string>& found) {
  // y must hold at least one element, because y[0] serves as the single exponent below. x, y and
  // want have equal lengths.
  std::vector<double> out(x.size());
  std::vector<double> same_y(x.size());
  // `want` belongs to the pairs (x[i], y[i]), so the form with one exponent needs reference values
  // of its own.
  for (std::size_t i = 0; i < x.size(); ++i) same_y[i] = math::pow(x[i], y[0]);
  for (const math::ElementaryPath path : available_paths()) {
    math::detail::pow_arrays(path, x, y, out);
    // The limit of five counts what `found` already holds, so messages from an earlier path or an
    // earlier call use it up too.
    for (std::size_t i = 0; i < x.size() && found.size() < 5; ++i) {
      if (!same_bits(out[i], want[i])) {
        found.push_back(named(path) + " arrays: pow(" + shown(x[i]) + ", " + shown(y[i]) + ") = " +
                        shown(out[i]) + ", want " + shown(want[i]));
      }
    }
    // Passing a scalar y selects the overload that applies one exponent to the whole of x.
    math::detail::pow_arrays(path, x, y[0], out);
    for (std::size_t i = 0; i < x.size() && found.size() < 5; ++i) {
      if (!same_bits(out[i], same_y[i])) {
        found.push_back(named(path) + " arrays, one y: pow(" + shown(x[i]) + ", " + shown(y[0]) +
                        ") = " + shown(out[i]) + ", single call " + shown(same_y[i]));
      }
    }
  }
}

// pow's pairs (and their negated x) and exp's arguments through the array
// forms of every path, against the single calls.
void expect_arrays_give_single_calls(const std::vector<PowArgument>& pairs,
                                     const std::vector<double>& exps, std::vector<std::string>& found);

void check_exp_arrays(const std::vector<double>& x, const std::vector<double>& want,
                      std::vector<std::string>& found) {
  std::vector<double> out(x.size());
  for (const math::ElementaryPath path : available_paths()) {
    math::detail::exp_arrays(path, x, out);
    for (std::size_t i = 0; i < x.size() && found.size() < 5; ++i) {
      if (!same_bits(out[i], want[i])) {
        found.push_back(named(path) + " arrays: exp(" + shown(x[i]) + ") = " + shown(out[i]) +
                        ", want " + shown(want[i]));
      }
    }
  }
}

void expect_arrays_give_single_calls(const std::vector<PowArgument>& pairs,
                                     const std::vector<double>& exps, std::vector<std::string>& found) {
  // The work is cut into arrays of up to 4096 arguments, and the index given to in_parallel is a
  // chunk number rather than an element number.
  constexpr std::size_t chunk = 4096;
  // Division rounding up: 4097 pairs give (4097 + 4095) / 4096 = 2 chunks, the second with one
  // pair. An empty list gives no chunk, so check_pow_arrays is not handed empty arrays.
  const std::size_t pow_chunks = (pairs.size() + chunk - 1) / chunk;
  const std::size_t exp_chunks = (exps.size() + chunk - 1) / chunk;
  // The result replaces whatever `found` held. Chunk numbers below pow_chunks are pow work and the
  // rest are exp work. The oracle goes unused, since the reference here is the single call.
  found = in_parallel(pow_chunks + exp_chunks, [&](MpfrOracle&, std::size_t c, std::vector<std::string>& f) {
    std::vector<double> x, y, want;
    if (c < pow_chunks) {
      for (std::size_t i = c * chunk; i < std::min(pairs.size(), (c + 1) * chunk); ++i) {
        // Both signs of x go in side by side, so a pow chunk holds up to 8192 elements and a
        // vector block mixes ordinary arguments with negative ones, which give NaN when y is not
        // an integer.
        for (const double sign : {1.0, -1.0}) {
          x.push_back(sign * pairs[i].x);
          y.push_back(pairs[i].y);
          want.push_back(math::pow(x.back(), y.back()));
        }
      }
      check_pow_arrays(x, y, want, f);
    } else {
      // Exp chunks are numbered after the pow chunks: with pow_chunks = 3, chunk 5 starts at
      // element 2 * 4096 = 8192.
      const std::size_t first = (c - pow_chunks) * chunk;
      x.assign(exps.begin() + static_cast<std::ptrdiff_t>(first),
               exps.begin() + static_cast<std::ptrdiff_t>(std::min(exps.size(), first + chunk)));
      for (const double e : x) want.push_back(math::exp(e));
      check_exp_arrays(x, want, f);
    }
  });
}

// C's Annex F, case by case, with the signs of zeros and infinities.
TEST(ElementaryFunctions, SpecialValuesOfPowAreAnnexF) {
  struct Case {
    double x, y, want;
  };
  // Doubles of magnitude 2^53 and above are even integers, so a negative x raised to this power
  // gives a positive result: (-3)^big is +inf, not NaN or -inf.
  const double big = 0x1p60;
  // The last rows sit on the edges of the range. 2^-1074 is the smallest subnormal, while 2^-1075
  // is exactly half of it and the tie goes to the even neighbour, zero. 2^1023 is still finite and
  // 2^1024 is not. An odd power of a negative x keeps its sign through overflow and underflow, as
  // in (-2)^1025 = -inf.
  const Case cases[] = {
      {nan_value, 0.0, 1.0},  {nan_value, -0.0, 1.0}, {1.0, nan_value, 1.0},   {1.0, inf, 1.0},
      {1.0, -inf, 1.0},       {-1.0, inf, 1.0},       {-1.0, -inf, 1.0},       {2.0, nan_value, nan_value},
      {nan_value, 2.0, nan_value}, {-1.0, 0.5, nan_value}, {-2.5, -1.5, nan_value},
      {0.0, -3.0, inf},       {-0.0, -3.0, -inf},     {0.0, -2.0, inf},        {-0.0, -2.0, inf},
      {-0.0, -0.5, inf},      {0.0, -inf, inf},       {-0.0, -inf, inf},       {0.0, 3.0, 0.0},
      {-0.0, 3.0, -0.0},      {-0.0, 2.0, 0.0},       {-0.0, 0.5, 0.0},        {0.0, inf, 0.0},
      {0.5, -inf, inf},       {-0.5, -inf, inf},      {2.0, -inf, 0.0},        {-2.0, -inf, 0.0},
      {0.5, inf, 0.0},        {-0.5, inf, 0.0},       {2.0, inf, inf},         {-2.0, inf, inf},
      {-inf, -3.0, -0.0},     {-inf, -2.0, 0.0},      {-inf, -0.5, 0.0},       {-inf, 3.0, -inf},
      {-inf, 2.0, inf},       {-inf, 0.5, inf},       {inf, -1.0, 0.0},        {inf, 0.5, inf},
      {-2.0, 3.0, -8.0},      {-2.0, -3.0, -0.125},   {-2.0, 2.0, 4.0},        {-3.0, big, inf},
      {-0.5, big, 0.0},       {-0.5, -big, inf},      {2.0, 1e-300, 1.0},      {0x1p-1074, 0.5, 0x1p-537},
      {-0x1p-1074, 3.0, -0.0}, {2.0, -1075.0, 0.0},   {2.0, -1074.0, 0x1p-1074}, {0.5, 1075.0, 0.0},
      {2.0, 1024.0, inf},     {2.0, 1023.0, 0x1p1023}, {-2.0, 1025.0, -inf},   {10.0, 400.0, inf},
  };
  std::vector<double> x, y, want;
  for (const Case& c : cases) {
    EXPECT_TRUE(same_bits(math::pow(c.x, c.y), c.want))
        << "pow(" << shown(c.x) << ", " << shown(c.y) << ") = " << shown(math::pow(c.x, c.y))
        << ", want " << shown(c.want);
    x.push_back(c.x);
    y.push_back(c.y);
    want.push_back(c.want);
  }
  std::vector<std::string> bad;
  // The same cases again as arrays, which puts special and ordinary values next to each other in a
  // block. The one-exponent form runs with the first case's y = 0, where each x, NaN included,
  // gives 1.
  check_pow_arrays(x, y, want, bad);
  EXPECT_TRUE(bad.empty()) << joined(bad);
}

TEST(ElementaryFunctions, SpecialValuesOfExp) {
  // Doubles next to 1 are 2^-52 above and 2^-53 below it, so exp(±2^-55) lies well within half a
  // gap and rounds to 1. 710 is just past the overflow threshold near 709.78, and -746 is below
  // about -745.13, where results round to zero.
  const double cases[][2] = {{0.0, 1.0},  {-0.0, 1.0},        {inf, inf},  {-inf, 0.0}, {nan_value, nan_value},
                             {710.0, inf}, {-746.0, 0.0},      {0x1p-1074, 1.0}, {-0x1p-1074, 1.0},
                             {0x1p-55, 1.0}, {-0x1p-55, 1.0}, {1e308, inf}, {-1e308, 0.0}};
  std::vector<double> x, want;
  for (const auto& c : cases) {
    EXPECT_TRUE(same_bits(math::exp(c[0]), c[1])) << "exp(" << shown(c[0]) << ") = " << shown(math::exp(c[0]));
    x.push_back(c[0]);
    want.push_back(c[1]);
  }
  std::vector<std::string> bad;
  check_exp_arrays(x, want, bad);
  EXPECT_TRUE(bad.empty()) << joined(bad);
}

// Exact results, midpoints between doubles (which no precision decides),
// their neighbours, subnormal results and overflow, and exp's thresholds.
TEST(ElementaryFunctions, ExactMidpointAndThresholdCasesMatchMpfr) {
  const std::vector<PowArgument> pairs = testing::exact_family();
  const std::vector<double> exps = testing::exp_threshold_family();
  // One index range covers both lists: indices from pairs.size() on address exps after subtracting
  // that size.
  const std::vector<std::string> bad = in_parallel(
      pairs.size() + exps.size(), [&](MpfrOracle& o, std::size_t i, std::vector<std::string>& f) {
        if (i < pairs.size()) {
          check_pow(o, pairs[i], f);
          // The negated base tests the sign rule: an odd integer y negates the result, an even one
          // leaves it, and any other y gives NaN.
          check_pow(o, {-pairs[i].x, pairs[i].y}, f);
        } else {
          check_exp(o, exps[i - pairs.size()], f);
        }
      });
  EXPECT_TRUE(bad.empty()) << joined(bad);
  std::vector<std::string> arrays;
  // The arrays are compared with single calls, which the loop above has compared with MPFR for the
  // same arguments and both signs of x. Agreement in both steps ties the array forms to MPFR as
  // well.
  expect_arrays_give_single_calls(pairs, exps, arrays);
  EXPECT_TRUE(arrays.empty()) << joined(arrays);
}

// Results far beyond the range, which the wide phase decides from y log x
// alone: x near 1 or far from it, subnormal x, negative x with odd and even
// integer y, y log x from 750 to 1e18 either way (a soil's extreme exponents
// give such pairs in every stage).
TEST(ElementaryFunctions, ResultsFarBeyondTheRangeMatchMpfr) {
  std::vector<PowArgument> pairs;
  ArgumentStream s(0xfa2);
  for (int i = 0; i < 20000; ++i) {
    // i % 4 rotates through four kinds of x: very close to 1, moderate, subnormal, and spread over
    // nearly the whole range.
    const double x = i % 4 == 0 ? 1.0 + s.uniform(-1e-6, 1e-6)
                     : i % 4 == 1 ? s.uniform(0.5, 2.0)
                     : i % 4 == 2 ? s.log_uniform(-1074, -1022)
                                  : s.log_uniform(-1000, 1000);
    // t is the intended y log x. The factor moves the lower end from 2^10 = 1024 to 750, already
    // past both limits of exp, about 709.8 and -745.1, so the result overflows or rounds to zero.
    const double t = (s.next() & 1 ? 1.0 : -1.0) * s.log_uniform(10, 60) * 750.0 / 1024.0;
    // Solving for y puts y log x near t. For x = 2 and t = 750, y is about 1082, and 2^1082
    // overflows.
    const double y = t / std::log(x);
    // An x that comes out as exactly 1 has log x = 0 and gives an infinite y, which is not the
    // case wanted here.
    if (!std::isfinite(y)) continue;
    pairs.push_back({x, y});
    // Rounding y / 2 and doubling gives an even integer near y, and adding 1 makes it odd: 1082.02
    // becomes 2 * 541 + 1 = 1083. With a negative base this gives -inf or -0.
    const double odd = 2.0 * std::round(y / 2.0) + 1.0;  // an odd integer, where one is a double
    // From 2^53 on the added 1 is lost to rounding and the number stays even, so such values are
    // left out.
    if (std::abs(odd) < 0x1p53) pairs.push_back({-x, odd});
    pairs.push_back({-x, 2.0 * std::round(y / 2.0)});
  }
  const std::vector<std::string> bad = in_parallel(
      pairs.size(), [&](MpfrOracle& o, std::size_t i, std::vector<std::string>& f) {
        check_pow(o, pairs[i], f);
      });
  EXPECT_TRUE(bad.empty()) << joined(bad);
  std::vector<std::string> arrays;
  // The empty exp list yields no exp chunks, so only pow arrays run.
  expect_arrays_give_single_calls(pairs, {}, arrays);
  EXPECT_TRUE(arrays.empty()) << joined(arrays);
}

// Every argument of the digest program's set, whose digest the builds
// without MPFR (Windows, 64-bit ARM) must print: so their identity with
// this build is identity with MPFR.
TEST(ElementaryFunctions, DigestSetMatchesMpfr) {
  const testing::DigestSet set = testing::digest_set();
  const std::vector<std::string> bad = in_parallel(
      set.pow_pairs.size() + set.exp_arguments.size(),
      [&](MpfrOracle& o, std::size_t i, std::vector<std::string>& f) {
        // The digest set already contains each pair with x negated, so unlike the exact family no
        // sign is flipped here.
        if (i < set.pow_pairs.size()) {
          check_pow(o, set.pow_pairs[i], f);
        } else {
          check_exp(o, set.exp_arguments[i - set.pow_pairs.size()], f);
        }
      });
  EXPECT_TRUE(bad.empty()) << joined(bad);
  std::vector<std::string> arrays;
  expect_arrays_give_single_calls(set.pow_pairs, set.exp_arguments, arrays);
  EXPECT_TRUE(arrays.empty()) << joined(arrays);
}

// Any size (the tails of the vector paths' blocks), and the result written
// over x or over y.
TEST(ElementaryFunctions, ArrayFormsTakeAnySizeAndMayWriteInPlace) {
  ArgumentStream s(0x51ce);
  std::vector<std::string> bad;
  for (const std::size_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 16, 20, 21, 24, 37}) {
    std::vector<double> x(n), y(n), pow_want(n), exp_want(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = s.uniform(0.0, 3.0);
      y[i] = s.uniform(-4.0, 4.0);
      pow_want[i] = math::pow(x[i], y[i]);
      exp_want[i] = math::exp(y[i]);
    }
    for (const math::ElementaryPath path : available_paths()) {
      std::vector<double> over_x = x;
      math::detail::pow_arrays(path, over_x, y, over_x);
      std::vector<double> over_y = y;
      math::detail::pow_arrays(path, x, over_y, over_y);
      std::vector<double> exp_over = y;
      math::detail::exp_arrays(path, exp_over, exp_over);
      for (std::size_t i = 0; i < n; ++i) {
        if (!same_bits(over_x[i], pow_want[i]) || !same_bits(over_y[i], pow_want[i]) ||
            !same_bits(exp_over[i], exp_want[i])) {
          bad.push_back(named(path) + ", size " + std::to_string(n) + ", element " + std::to_string(i));
        }
      }
    }
  }
  EXPECT_TRUE(bad.empty()) << joined(bad);
}

// A lane that the screening phase leaves to the scalar phases (x negative,
// zero, infinite or NaN; a huge y) at each position of an array, alone among
// ordinary lanes: its result lands at its own position, in whichever block
// (or block of a pair) holds it, also when the result is written over x.
TEST(ElementaryFunctions, ArrayFormsFinishEachLaneAtItsPosition) {
  constexpr std::size_t n = 24;
  struct Left {
    double x, y;
  };
  const Left left[] = {{-2.0, 3.0}, {0.0, -1.5}, {inf, 0.5}, {nan_value, 2.0}, {1.5, 0x1p70}};
  std::vector<std::string> bad;
  for (const Left& l : left) {
    for (std::size_t at = 0; at < n; ++at) {
      std::vector<double> x(n), y(n), want(n), exp_x(n), exp_want(n);
      for (std::size_t i = 0; i < n; ++i) {
        x[i] = i == at ? l.x : 0.3 + 0.05 * static_cast<double>(i);
        y[i] = i == at ? l.y : 2.7;
        want[i] = math::pow(x[i], y[i]);
        exp_x[i] = i == at ? l.x : -0.1 * static_cast<double>(i);
        exp_want[i] = math::exp(exp_x[i]);
      }
      for (const math::ElementaryPath path : available_paths()) {
        std::vector<double> over_x = x;
        math::detail::pow_arrays(path, over_x, y, over_x);
        std::vector<double> exp_over = exp_x;
        math::detail::exp_arrays(path, exp_over, exp_over);
        for (std::size_t i = 0; i < n; ++i) {
          if (!same_bits(over_x[i], want[i]) || !same_bits(exp_over[i], exp_want[i])) {
            bad.push_back(named(path) + ": x " + shown(l.x) + " at " + std::to_string(at) +
                          ", element " + std::to_string(i));
          }
        }
      }
    }
  }
  EXPECT_TRUE(bad.empty()) << joined(bad);
}

// The random distributions, each of KOLVAT_ELEMENTARY_TEST_PAIRS pairs,
// in blocks: each block's arguments against MPFR through the single calls
// of both products and the array forms of every path.
TEST(ElementaryFunctions, RandomDistributionsMatchMpfrOnEveryPath) {
  // The count comes from the build. Only whole blocks run: 1000000 pairs give 1000000 / 4096 = 244
  // blocks, that is 999424 pairs.
  constexpr std::size_t pairs = KOLVAT_ELEMENTARY_TEST_PAIRS;
  constexpr std::size_t block = 4096;
  // The fused functions may run only on a processor with FMA. Elsewhere the portable result stands
  // in for theirs below, so that half of the comparison passes trivially.
  const bool fused = math::path_available(math::ElementaryPath::fma);
  for (const testing::PowDistribution& d : testing::pow_distributions()) {
    const std::vector<std::string> bad =
        in_parallel(pairs / block, [&](MpfrOracle& o, std::size_t b, std::vector<std::string>& f) {
          // The seed depends on the block number and not on the thread, so the arguments are the
          // same on machines with different thread counts and a failure can be repeated.
          ArgumentStream s(0x5eed0000u + b * 7919u + d.name.size());
          std::vector<double> x(block), y(block), want(block);
          for (std::size_t i = 0; i < block; ++i) {
            const PowArgument a = d.draw(s);
            x[i] = a.x;
            y[i] = a.y;
            want[i] = o.pow(a.x, a.y);
            const double portable = math::detail::pow_portable(a.x, a.y);
            const double fma = fused ? math::detail::pow_fused(a.x, a.y) : portable;
            if ((!same_bits(portable, want[i]) || !same_bits(fma, want[i])) && f.size() < 5) {
              f.push_back("pow(" + shown(a.x) + ", " + shown(a.y) + ") = " + shown(portable) +
                          " portable, " + shown(fma) + " fma, MPFR " + shown(want[i]));
            }
          }
          // Here `want` holds MPFR's values, so the arrays of pairs are compared with MPFR
          // directly. The one-exponent form is still compared with single calls.
          check_pow_arrays(x, y, want, f);
        });
    EXPECT_TRUE(bad.empty()) << d.name << ":\n" << joined(bad);
  }
  for (const testing::ExpDistribution& d : testing::exp_distributions()) {
    const std::vector<std::string> bad =
        in_parallel(pairs / block, [&](MpfrOracle& o, std::size_t b, std::vector<std::string>& f) {
          // As for pow, the seed follows the block number, so the draw does not depend on how
          // blocks are shared among threads.
          ArgumentStream s(0xe8e80000u + b * 7919u + d.name.size());
          std::vector<double> x(block), want(block);
          for (std::size_t i = 0; i < block; ++i) {
            x[i] = d.draw(s);
            want[i] = o.exp(x[i]);
            const double portable = math::detail::exp_portable(x[i]);
            const double fma = fused ? math::detail::exp_fused(x[i]) : portable;
            if ((!same_bits(portable, want[i]) || !same_bits(fma, want[i])) && f.size() < 5) {
              f.push_back("exp(" + shown(x[i]) + ") = " + shown(portable) + " portable, " +
                          shown(fma) + " fma, MPFR " + shown(want[i]));
            }
          }
          check_exp_arrays(x, want, f);
        });
    EXPECT_TRUE(bad.empty()) << d.name << ":\n" << joined(bad);
  }
}

// The two paths of each double-precision phase decide the same results, bit
// for bit. (The screening phases are instantiated here for each path: the
// fused one through the C library's fma, the same operation.)
TEST(ElementaryFunctions, FusedAndPortablePathsAgree) {
  if (!math::path_available(math::ElementaryPath::fma)) GTEST_SKIP() << "no FMA on this processor";
  using math::detail::FusedArithmetic;
  using math::detail::SplitArithmetic;
  std::size_t compared = 0;
  const auto agree = [&compared](auto p, auto f) {
    if (!p.decided || !f.decided) return true;
    ++compared;
    return same_bits(p.value, f.value);
  };
  for (const testing::PowDistribution& d : testing::pow_distributions()) {
    ArgumentStream s(0xfa57u);
    for (int i = 0; i < 200000; ++i) {
      const PowArgument a = d.draw(s);
      if (!(a.x >= 0x1p-1022) || std::isinf(a.x)) continue;
      const auto xb = std::bit_cast<std::uint64_t>(a.x);
      ASSERT_TRUE(agree(math::detail::double_double_pow_portable(xb, a.y),
                        math::detail::double_double_pow_fused(xb, a.y)))
          << d.name << ": pow(" << shown(a.x) << ", " << shown(a.y) << ")";
      ASSERT_TRUE(agree(math::detail::screening_pow<SplitArithmetic>(xb, a.y),
                        math::detail::screening_pow<FusedArithmetic>(xb, a.y)))
          << d.name << ": screening pow(" << shown(a.x) << ", " << shown(a.y) << ")";
    }
  }
  ArgumentStream s(0xe4u);
  for (int i = 0; i < 200000; ++i) {
    const double x = s.uniform(-708.0, 708.0);
    ASSERT_TRUE(agree(math::detail::double_double_exp_portable(x),
                      math::detail::double_double_exp_fused(x)))
        << "exp(" << shown(x) << ")";
    ASSERT_TRUE(agree(math::detail::screening_exp<SplitArithmetic>(x),
                      math::detail::screening_exp<FusedArithmetic>(x)))
        << "screening exp(" << shown(x) << ")";
  }
  EXPECT_GT(compared, 0u);
}

// The double-precision phases' results before their tests are within the
// bounds that the tests use (error_bounds.py): measured with MPFR at 300
// bits on the random distributions, on both paths. `Phase` gives, for an
// argument in its range, the value as hi + lo times 2^scale and its bound,
// relative.
struct PhaseValue {
  // False when the exponent passes fast_exp_limit; the measurement then skips the value.
  bool in_range;
  double hi, lo;
  long scale;
  double bound;
};

// Holds four 300-bit variables that are reused from call to call, so one object must not be shared
// between threads. It has to be destroyed on the thread that used it, because the destructor also
// frees MPFR's cache of that thread.
class RelativeError {
 public:
  RelativeError() { mpfr_inits2(300, a_, b_, exact_, got_, static_cast<mpfr_ptr>(nullptr)); }
  ~RelativeError() {
    mpfr_clears(a_, b_, exact_, got_, static_cast<mpfr_ptr>(nullptr));
    mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
  }
  // A copy would share the limbs of the MPFR variables, and both destructors would clear them.
  RelativeError(const RelativeError&) = delete;
  RelativeError& operator=(const RelativeError&) = delete;
  // |v - x^y| / x^y, or |v - e^x| / e^x without y.
  double of(const PhaseValue& v, double x, const double* y) {
    mpfr_set_d(a_, x, MPFR_RNDN);
    if (y != nullptr) {
      mpfr_set_d(b_, *y, MPFR_RNDN);
      mpfr_pow(exact_, a_, b_, MPFR_RNDN);
    } else {
      mpfr_exp(exact_, a_, MPFR_RNDN);
    }
    // hi and lo are joined at 300 bits because a double sum would drop most of lo: with hi = 1 and
    // lo = 2^-60 it would give just 1.
    mpfr_set_d(got_, v.hi, MPFR_RNDN);
    mpfr_add_d(got_, got_, v.lo, MPFR_RNDN);
    // Scaling in MPFR keeps all bits even where the result would be subnormal or infinite as a
    // double.
    mpfr_mul_2si(got_, got_, v.scale, MPFR_RNDN);
    mpfr_sub(got_, got_, exact_, MPFR_RNDN);
    mpfr_div(got_, got_, exact_, MPFR_RNDN);
    // Only the finished ratio is rounded to double; its error is negligible beside the bounds it
    // is compared with.
    return std::abs(mpfr_get_d(got_, MPFR_RNDN));
  }

 private:
  mpfr_t a_, b_, exact_, got_;
};

using math::detail::DoubleDouble;

// The double-double phase of pow, and the screening one.
template <class A>
PhaseValue double_double_pow_phase(double x, double y) {
  using namespace math::detail;
  const DoubleDoubleLog l = double_double_log<A>(log_argument(std::bit_cast<std::uint64_t>(x)));
  const DoubleDouble t = A::two_product(y, l.hi);
  const double t_lo = A::multiply_add(y, l.lo, t.lo);
  const DoubleDoubleExp v = double_double_exp_value<A>(t.hi, t_lo);
  const double bound = pow_error_base + 2 * pow_error_per_y_z3 * std::abs(y * l.z3);  // z3 = -z^3/2
  return {std::abs(t.hi) <= double_double_exp_limit, v.hi, v.lo, static_cast<long>(v.scale), bound};
}

template <class A>
PhaseValue screening_pow_phase(double x, double y) {
  using namespace math::detail;
  const DoubleDoubleLog l = double_double_log<A>(log_argument(std::bit_cast<std::uint64_t>(x)));
  const DoubleDouble t = A::two_product(y, l.hi);
  const double t_lo = A::multiply_add(y, l.lo, t.lo);
  const ScreeningExp<A> v = screening_exp_value<A>(t.hi, t_lo);
  const double bound = screening_pow_error_base + screening_pow_error_per_t * std::abs(t.hi);
  return {std::abs(t.hi) <= double_double_exp_limit, v.hi, v.lo,
          static_cast<long>(static_cast<std::int64_t>(v.scale_bits) >> 52), bound};
}

template <class A>
PhaseValue screening_exp_phase(double x) {
  using namespace math::detail;
  const ScreeningExp<A> v = screening_exp_value<A>(x, 0.0);
  return {std::abs(x) <= double_double_exp_limit, v.hi, v.lo,
          static_cast<long>(static_cast<std::int64_t>(v.scale_bits) >> 52), screening_exp_error};
}

// Returns the largest ratio of measured error to its bound, so a value below 1 means that the
// bound held on the sampled arguments. The phase is a template argument, which lets one loop serve
// both pow phases and both arithmetics.
template <PhaseValue (*Phase)(double, double)>
double worst_pow_ratio(const testing::PowDistribution& d, int count) {
  RelativeError error;
  ArgumentStream s(0xb0u + d.name.size());
  double worst = 0;
  for (int i = 0; i < count; ++i) {
    const PowArgument arg = d.draw(s);
    // log_fast is given the bits of a positive normal number, so other bases are left out.
    if (!(arg.x >= 0x1p-1022) || std::isinf(arg.x)) continue;
    const PhaseValue v = Phase(arg.x, arg.y);
    if (v.in_range) worst = std::max(worst, error.of(v, arg.x, &arg.y) / v.bound);
  }
  return worst;
}

template <PhaseValue (*Phase)(double)>
double worst_exp_ratio(const testing::ExpDistribution& d, int count) {
  RelativeError error;
  ArgumentStream s(0xe0u + d.name.size());
  double worst = 0;
  for (int i = 0; i < count; ++i) {
    const double x = d.draw(s);
    // No filter is needed before the call, because the exp distributions draw finite numbers;
    // those past fast_exp_limit are dropped by in_range.
    const PhaseValue v = Phase(x);
    if (v.in_range) worst = std::max(worst, error.of(v, x, nullptr) / v.bound);
  }
  return worst;
}

// Each distribution on a thread of its own.
template <class A>
void expect_phases_within_bounds(std::string_view path) {
  const auto& pow_sets = testing::pow_distributions();
  const auto& exp_sets = testing::exp_distributions();
  std::vector<double> worst(2 * pow_sets.size() + exp_sets.size());
  std::vector<std::thread> pool;
  for (std::size_t i = 0; i < pow_sets.size(); ++i) {
    pool.emplace_back([&, i] {
      worst[2 * i] = worst_pow_ratio<double_double_pow_phase<A>>(pow_sets[i], 20000);
      worst[2 * i + 1] = worst_pow_ratio<screening_pow_phase<A>>(pow_sets[i], 20000);
    });
  }
  for (std::size_t i = 0; i < exp_sets.size(); ++i) {
    pool.emplace_back([&, i] {
      worst[2 * pow_sets.size() + i] = worst_exp_ratio<screening_exp_phase<A>>(exp_sets[i], 20000);
    });
  }
  for (std::thread& t : pool) t.join();
  for (std::size_t i = 0; i < pow_sets.size(); ++i) {
    EXPECT_LT(worst[2 * i], 1.0) << path << " double-double " << pow_sets[i].name;
    EXPECT_LT(worst[2 * i + 1], 1.0) << path << " screening " << pow_sets[i].name;
  }
  for (std::size_t i = 0; i < exp_sets.size(); ++i) {
    EXPECT_LT(worst[2 * pow_sets.size() + i], 1.0) << path << " screening " << exp_sets[i].name;
  }
}

TEST(ElementaryFunctions, DoublePrecisionPhaseErrorsStayWithinTheirBounds) {
  expect_phases_within_bounds<math::detail::SplitArithmetic>("portable");
  if (math::path_available(math::ElementaryPath::fma)) {
    expect_phases_within_bounds<math::detail::FusedArithmetic>("fma");
  }
}

// The result depends on the arguments' bits only: the same under the run's
// mode (flush to zero, subnormal operands as zero on Unix), a subnormal
// argument included; a subnormal result comes back as the mode returns one.
TEST(ElementaryFunctions, ResultsDoNotDependOnTheFloatingPointMode) {
  // The first three bases are subnormal but their results are normal: (2^-1074)^0.25 is 2^-268.5.
  // If subnormal operands were read as zero, these results would become 0 or inf.
  const PowArgument pairs[] = {{0x1.8p-1060, 0.5}, {0x1p-1074, 0.25}, {0x1.23456p-1030, -0.01},
                               {0.3, 2.5},         {1.0000001, 1e6},  {0x1.fffffp-1, -3e5}};
  // The reference values are computed before the mode is set, while subnormal numbers still behave
  // normally.
  std::vector<double> outside;
  for (const PowArgument& p : pairs) outside.push_back(math::pow(p.x, p.y));
  const double subnormal_outside = math::pow(0.5, 1060.0);
  const double exp_subnormal_outside = math::exp(-740.0);
  {
    // The mode holds until the end of this block, where the scope object is destroyed.
    FloatingPointModeScope mode;
    for (std::size_t i = 0; i < std::size(pairs); ++i) {
      EXPECT_TRUE(same_bits(math::pow(pairs[i].x, pairs[i].y), outside[i])) << i;
    }
    // 2^-1060 is below the smallest normal number 2^-1022, so under this mode it is returned as
    // zero. The next line shows that the sign survives: an odd power of -0.5 gives -0.
    EXPECT_TRUE(same_bits(math::pow(0.5, 1060.0), 0.0));
    EXPECT_TRUE(same_bits(math::pow(-0.5, 1061.0), -0.0));
    EXPECT_TRUE(same_bits(math::exp(-740.0), 0.0));
    EXPECT_TRUE(same_bits(math::exp(0x1p-1070), 1.0));
  }
  // The array forms under the same mode, on every path.
  std::vector<double> x, y;
  for (const PowArgument& p : pairs) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  // One more pair with a subnormal result goes at the end, past the entries that `outside` covers,
  // and is read back through out.back().
  x.push_back(0.5);
  y.push_back(1060.0);
  for (const math::ElementaryPath path : available_paths()) {
    std::vector<double> out(x.size());
    std::vector<double> exps = {-740.0, 0x1p-1070};
    {
      // The arrays are allocated before this scope, so the mode covers just the two array calls,
      // and the results are examined after it has ended.
      FloatingPointModeScope mode;
      math::detail::pow_arrays(path, x, y, out);
      math::detail::exp_arrays(path, exps, exps);
    }
    for (std::size_t i = 0; i < std::size(pairs); ++i) {
      EXPECT_TRUE(same_bits(out[i], outside[i])) << named(path) << " " << i;
    }
    EXPECT_TRUE(same_bits(out.back(), 0.0)) << named(path);
    EXPECT_TRUE(same_bits(exps[0], 0.0)) << named(path);
    EXPECT_TRUE(same_bits(exps[1], 1.0)) << named(path);
  }
  // Outside the mode the same calls do return subnormal numbers, so the zeros above come from the
  // mode and not from the functions themselves.
  EXPECT_TRUE(same_bits(subnormal_outside, 0x1p-1060));
  EXPECT_GT(exp_subnormal_outside, 0.0);
  EXPECT_LT(exp_subnormal_outside, 0x1p-1022);
}

}  // namespace
}  // namespace kolvat
