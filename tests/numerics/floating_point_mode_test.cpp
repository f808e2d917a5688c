// The floating-point mode of a run: round to nearest with every exception
// masked; subnormal results are flushed to zero in every build; subnormal
// operands are read as zero except in the Windows build, which uses them as
// they are. The caller's mode comes back after.
#include "numerics/floating_point_mode.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace kolvat {
namespace {

#if defined(__SSE2__)

constexpr unsigned int flush_to_zero = 0x8000;
constexpr unsigned int denormals_are_zero = 0x0040;

// Starts from the processor's default for subnormals and puts the caller's
// mode back at the end, so that no other test runs in the mode set here.
class DefaultSubnormalMode : public ::testing::Test {
 protected:
  void SetUp() override { _mm_setcsr(saved_ & ~(flush_to_zero | denormals_are_zero)); }
  void TearDown() override { _mm_setcsr(saved_); }

 private:
  unsigned int saved_ = _mm_getcsr();
};

// volatile keeps the compiler from doing the arithmetic at build time, where
// the run's mode does not apply.
const volatile double smallest_normal = 0x1p-1022;
const volatile double subnormal = 0x1p-1060;
const volatile double half = 0.5;
const volatile double scale = 0x1p100;

TEST_F(DefaultSubnormalMode, SubnormalResultsAreFlushedToZero) {
  EXPECT_EQ(smallest_normal * half, 0x1p-1023) << "gradual underflow before the mode is set";
  {
    const FloatingPointModeScope run_mode;
    EXPECT_EQ(smallest_normal * half, 0.0);
    EXPECT_EQ(subnormal * half, 0.0);
  }
  EXPECT_EQ(smallest_normal * half, 0x1p-1023) << "gradual underflow after the scope";
}

TEST_F(DefaultSubnormalMode, SubnormalOperandsFollowTheBuild) {
  EXPECT_EQ(subnormal * scale, 0x1p-960) << "subnormal operand before the mode is set";
  const FloatingPointModeScope run_mode;
#if defined(_WIN32)
  // Flush-to-zero only: the operand is used as it is.
  EXPECT_EQ(subnormal * scale, 0x1p-960);
  EXPECT_EQ(_mm_getcsr() & (flush_to_zero | denormals_are_zero), flush_to_zero);
#else
  // Denormals-are-zero as well: the operand is read as zero.
  EXPECT_EQ(subnormal * scale, 0.0);
  EXPECT_EQ(_mm_getcsr() & (flush_to_zero | denormals_are_zero),
            flush_to_zero | denormals_are_zero);
#endif
}

// A caller with a mode of its own, here flush-to-zero alone, finds it again
// after a run, and finds it again after nested runs too.
TEST_F(DefaultSubnormalMode, TheCallersModeComesBack) {
  const unsigned int caller = (_mm_getcsr() & ~denormals_are_zero) | flush_to_zero;
  _mm_setcsr(caller);
  {
    const FloatingPointModeScope outer;
    { const FloatingPointModeScope inner; }
    EXPECT_EQ(subnormal * half, 0.0);
  }
  EXPECT_EQ(_mm_getcsr(), caller);
}

// A host that rounds upward and traps on invalid operations, as a program
// embedding the library may set itself up: inside a run the rounding is to
// nearest and 0/0 is a quiet NaN, and the host's control is back after.
TEST_F(DefaultSubnormalMode, TheRunsRoundingAndMasksHoldWhateverTheHostSets) {
  constexpr unsigned int invalid_mask = 0x0080;
  constexpr unsigned int status_flags = 0x003F;
  const volatile double one = 1.0;
  const volatile double three = 3.0;
  const volatile double zero = 0.0;
  const double to_nearest = one / three;
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  ASSERT_NE(one / three, to_nearest) << "the host rounds upward";
  _mm_setcsr(_mm_getcsr() & ~invalid_mask);  // the host traps on FE_INVALID
  const unsigned int host = _mm_getcsr();
  {
    const FloatingPointModeScope run_mode;
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(one / three, to_nearest);
    EXPECT_TRUE(std::isnan(zero / zero)) << "masked: a quiet NaN, no signal";
  }
  EXPECT_EQ(_mm_getcsr() & ~status_flags, host & ~status_flags);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  _mm_setcsr(_mm_getcsr() | invalid_mask);
  std::fesetround(FE_TONEAREST);
}

#else

TEST(FloatingPointMode, NeedsSse2) {
  GTEST_SKIP() << "no SSE control register on this target";
}

#endif

}  // namespace
}  // namespace kolvat
