// The engine's pow and exp under the caller's floating-point environment:
// the round-to-nearest result in each of the four rounding directions
// (against MPFR), and no exception flag that IEEE 754 would not raise for
// the result, with the flags read and with traps on.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <mpfr.h>

#include "numerics/double_bits.hpp"
#include "numerics/elementary_arguments.hpp"
#include "numerics/elementary_digest_arguments.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/elementary_path.hpp"

namespace kolvat {
namespace {

using testing::ArgumentStream;
using testing::PowArgument;

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr int flags_of_interest = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

using testing::same_bits;
using testing::shown;

// The correctly rounded result to nearest and the flags IEEE 754 gives it.
struct Expected {
  double value;
  int flags;       // of flags_of_interest
  bool subnormal;  // a trap of underflow may fire even when exact
};

class Oracle {
 public:
  Oracle() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_inits2(53, a_, b_, r_, static_cast<mpfr_ptr>(nullptr));
  }
  ~Oracle() {
    mpfr_clears(a_, b_, r_, static_cast<mpfr_ptr>(nullptr));
    mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
  }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  Expected pow(double x, double y) {
    mpfr_set_d(a_, x, MPFR_RNDN);
    mpfr_set_d(b_, y, MPFR_RNDN);
    mpfr_clear_flags();
    const int t = mpfr_pow(r_, a_, b_, MPFR_RNDN);
    return finish(t);
  }
  Expected exp(double x) {
    mpfr_set_d(a_, x, MPFR_RNDN);
    mpfr_clear_flags();
    const int t = mpfr_exp(r_, a_, MPFR_RNDN);
    return finish(t);
  }

 private:
  Expected finish(int ternary) {
    const int t = mpfr_subnormalize(r_, ternary, MPFR_RNDN);
    const double v = mpfr_get_d(r_, MPFR_RNDN);
    int flags = 0;
    if (mpfr_overflow_p()) flags |= FE_OVERFLOW;
    // Tiny and inexact (IEEE 754's default underflow).
    if (t != 0 && std::abs(v) < 0x1p-1022) flags |= FE_UNDERFLOW;
    if (mpfr_nanflag_p()) flags |= FE_INVALID;
    if (mpfr_divby0_p()) flags |= FE_DIVBYZERO;
    return {v, flags, v != 0 && std::abs(v) < 0x1p-1022};
  }
  mpfr_t a_, b_, r_;
};

// Arguments of every kind: special values, results that round to 1, far
// beyond the range or at its edges, the exact and threshold families, the
// digest set and the random distributions.
struct ArgumentSets {
  std::vector<PowArgument> pow;
  std::vector<double> exp;
};

// A few thousand draws of each distribution: the results of those in
// round to nearest are tested against MPFR at length elsewhere; here they
// only need to meet every phase in every direction.
constexpr int draws_per_distribution = 2000;
constexpr std::size_t digest_stride = 8;

ArgumentSets all_arguments(int per_distribution) {
  ArgumentSets sets;
  const double specials[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.5,
                             -0.5,
                             2.0,
                             -2.0,
                             3.0,
                             0x1p-1074,
                             -0x1p-1074,
                             1e-300,
                             1e300,
                             1e308,
                             -1e308,
                             inf,
                             -inf,
                             nan_value,
                             0x1.0000000000001p0,
                             0x1.fffffffffffffp-1,
                             709.5,
                             -740.0,
                             1e-20,
                             -1e-20};
  for (const double x : specials) {
    for (const double y : specials) sets.pow.push_back({x, y});
    sets.exp.push_back(x);
  }
  for (const PowArgument& a : testing::exact_family()) {
    sets.pow.push_back(a);
    sets.pow.push_back({-a.x, a.y});
  }
  for (const double x : testing::exp_threshold_family()) sets.exp.push_back(x);
  // Every few of the digest set's (its hard cases reach the wide phases,
  // a few microseconds a call in each of four directions).
  const testing::DigestSet digest = testing::digest_set();
  for (std::size_t i = 0; i < digest.pow_pairs.size(); i += digest_stride) {
    sets.pow.push_back(digest.pow_pairs[i]);
  }
  for (std::size_t i = 0; i < digest.exp_arguments.size(); i += digest_stride) {
    sets.exp.push_back(digest.exp_arguments[i]);
  }
  ArgumentStream s(0xf1a95u);
  for (const testing::PowDistribution& d : testing::pow_distributions()) {
    for (int i = 0; i < per_distribution; ++i) sets.pow.push_back(d.draw(s));
  }
  for (const testing::ExpDistribution& d : testing::exp_distributions()) {
    for (int i = 0; i < per_distribution; ++i) sets.exp.push_back(d.draw(s));
  }
  return sets;
}

std::vector<math::ElementaryPath> available_paths() {
  std::vector<math::ElementaryPath> paths;
  for (const math::ElementaryPath p : math::all_elementary_paths) {
    if (math::path_available(p)) paths.push_back(p);
  }
  return paths;
}

struct NamedMode {
  int mode;
  const char* name;
};
constexpr NamedMode rounding_modes[] = {{FE_TONEAREST, "to nearest"},
                                        {FE_DOWNWARD, "downward"},
                                        {FE_UPWARD, "upward"},
                                        {FE_TOWARDZERO, "toward zero"}};

// Every result, single calls and array forms of every path, is the
// round-to-nearest one in each direction; the caller's direction comes
// back.
TEST(ElementaryModes, ResultsAreRoundedToNearestInEveryDirection) {
  const ArgumentSets sets = all_arguments(draws_per_distribution);
  Oracle oracle;
  std::vector<double> px, py, pow_want, ex, exp_want;
  for (const PowArgument& a : sets.pow) {
    px.push_back(a.x);
    py.push_back(a.y);
    pow_want.push_back(oracle.pow(a.x, a.y).value);
  }
  for (const double x : sets.exp) {
    ex.push_back(x);
    exp_want.push_back(oracle.exp(x).value);
  }
  for (const NamedMode& m : rounding_modes) {
    std::vector<std::string> bad;
    std::vector<double> pow_single(px.size()), exp_single(ex.size());
    std::vector<std::vector<double>> pow_arrays, exp_arrays;
    ASSERT_EQ(std::fesetround(m.mode), 0);
    for (std::size_t i = 0; i < px.size(); ++i) pow_single[i] = math::pow(px[i], py[i]);
    for (std::size_t i = 0; i < ex.size(); ++i) exp_single[i] = math::exp(ex[i]);
    for (const math::ElementaryPath path : available_paths()) {
      pow_arrays.emplace_back(px.size());
      math::detail::pow_arrays(path, px, py, pow_arrays.back());
      exp_arrays.emplace_back(ex.size());
      math::detail::exp_arrays(path, ex, exp_arrays.back());
    }
    const int after = std::fegetround();
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(after, m.mode) << m.name;
    const auto compare = [&](const std::vector<double>& got, const std::vector<double>& want,
                             const std::string& what, const std::vector<double>& x,
                             const std::vector<double>* y) {
      for (std::size_t i = 0; i < got.size() && bad.size() < 8; ++i) {
        if (same_bits(got[i], want[i])) continue;
        bad.push_back(what + "(" + shown(x[i]) + (y ? ", " + shown((*y)[i]) : "") +
                      ") = " + shown(got[i]) + ", MPFR " + shown(want[i]));
      }
    };
    compare(pow_single, pow_want, "pow", px, &py);
    compare(exp_single, exp_want, "exp", ex, nullptr);
    const std::vector<math::ElementaryPath> paths = available_paths();
    for (std::size_t p = 0; p < paths.size(); ++p) {
      const std::string name(math::path_name(paths[p]));
      compare(pow_arrays[p], pow_want, name + " pow", px, &py);
      compare(exp_arrays[p], exp_want, name + " exp", ex, nullptr);
    }
    std::string all;
    for (const std::string& b : bad) all += b + "\n";
    EXPECT_TRUE(bad.empty()) << m.name << ":\n" << all;
  }
}

// The flags each call raises (inexact aside) are those of its result:
// overflow, underflow (tiny and inexact), invalid, division by zero; none
// other. Underflow and division by zero may be missing where IEEE 754 and
// Annex F allow it, the others must be there. Array forms, whose blocks
// raise the flags of every lane together, are checked one element a call.
TEST(ElementaryModes, RaiseOnlyTheFlagsOfTheirResults) {
  const ArgumentSets sets = all_arguments(draws_per_distribution);
  Oracle oracle;
  const std::vector<math::ElementaryPath> paths = available_paths();
  std::vector<std::string> bad;
  const auto check = [&](const std::string& what, int raised, const Expected& e) {
    const int required = e.flags & (FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
    if ((raised & ~e.flags) != 0 || (raised & required) != required) {
      if (bad.size() < 8) {
        bad.push_back(what + ": raised " + std::to_string(raised) + ", result's " +
                      std::to_string(e.flags));
      }
    }
  };
  const auto raised_by = [](auto call) {
    std::feclearexcept(FE_ALL_EXCEPT);
    call();
    return std::fetestexcept(flags_of_interest);
  };
  for (const PowArgument& a : sets.pow) {
    Expected e = oracle.pow(a.x, a.y);
    if (std::isnan(a.x) || std::isnan(a.y)) e.flags &= ~FE_INVALID;  // a quiet NaN raises nothing
    const std::string what = "pow(" + shown(a.x) + ", " + shown(a.y) + ")";
    volatile double sink = 0;
    int raised = raised_by([&] { sink = math::pow(a.x, a.y); });
    // pow(+-0, -inf) may raise division by zero (C's Annex F).
    if (a.x == 0 && a.y == -inf) raised &= ~FE_DIVBYZERO;
    check(what, raised, e);
    for (const math::ElementaryPath path : paths) {
      double out = 0;
      raised = raised_by([&] {
        math::detail::pow_arrays(path, std::span(&a.x, 1), std::span(&a.y, 1), std::span(&out, 1));
      });
      if (a.x == 0 && a.y == -inf) raised &= ~FE_DIVBYZERO;
      check(std::string(math::path_name(path)) + " " + what, raised, e);
    }
  }
  for (const double x : sets.exp) {
    Expected e = oracle.exp(x);
    if (std::isnan(x)) e.flags &= ~FE_INVALID;
    const std::string what = "exp(" + shown(x) + ")";
    volatile double sink = 0;
    check(what, raised_by([&] { sink = math::exp(x); }), e);
    for (const math::ElementaryPath path : paths) {
      double out = 0;
      check(std::string(math::path_name(path)) + " " + what, raised_by([&] {
              math::detail::exp_arrays(path, std::span(&x, 1), std::span(&out, 1));
            }),
            e);
    }
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  std::string all;
  for (const std::string& b : bad) all += b + "\n";
  EXPECT_TRUE(bad.empty()) << all;
}

#if defined(__GLIBC__)
// With the traps of invalid, division by zero, overflow and underflow on,
// every argument whose result raises none of them and is not subnormal
// (whose trap fires even when exact) returns without a trap (the NaNs,
// infinities and tiny and huge arguments among them): single calls
// and whole arrays on every path, in every direction.
TEST(ElementaryModes, TrapsOnMeetNoSpuriousFlag) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ArgumentSets sets = all_arguments(draws_per_distribution / 2);
  Oracle oracle;
  std::vector<double> px, py, ex;
  for (const PowArgument& a : sets.pow) {
    Expected e = oracle.pow(a.x, a.y);
    if (std::isnan(a.x) || std::isnan(a.y)) e.flags = 0;
    if (e.flags == 0 && !e.subnormal) {
      px.push_back(a.x);
      py.push_back(a.y);
    }
  }
  for (const double x : sets.exp) {
    const Expected e = oracle.exp(x);
    if (std::isnan(x) || (e.flags == 0 && !e.subnormal)) ex.push_back(x);
  }
  ASSERT_GT(px.size(), 1000u);
  ASSERT_GT(ex.size(), 1000u);
  EXPECT_EXIT(
      {
        volatile double sink = 0;
        std::vector<double> out(std::max(px.size(), ex.size()));
        for (const NamedMode& m : rounding_modes) {
          std::fesetround(m.mode);
          feenableexcept(flags_of_interest);
          for (std::size_t i = 0; i < px.size(); ++i) sink = math::pow(px[i], py[i]);
          for (const double x : ex) sink = math::exp(x);
          for (const math::ElementaryPath path : available_paths()) {
            math::detail::pow_arrays(path, px, py, std::span(out).first(px.size()));
            math::detail::exp_arrays(path, ex, std::span(out).first(ex.size()));
          }
          fedisableexcept(flags_of_interest);
        }
        static_cast<void>(sink);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace kolvat
