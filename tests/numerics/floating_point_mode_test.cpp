// The floating-point mode of a run: subnormal results are flushed to zero in
// every build; subnormal operands are read as zero except in the Windows
// build, which uses them as they are. The caller's mode comes back after.
#include "numerics/floating_point_mode.hpp"

#include <gtest/gtest.h>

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

#else

TEST(FloatingPointMode, NeedsSse2) {
  GTEST_SKIP() << "no SSE control register on this target";
}

#endif

}  // namespace
}  // namespace kolvat
