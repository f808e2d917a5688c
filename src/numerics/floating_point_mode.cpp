#include "numerics/floating_point_mode.hpp"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_IX86_FP)
#include <xmmintrin.h>
#define KOLVAT_HAS_MXCSR 1
#endif

namespace kolvat {

namespace {
#if defined(KOLVAT_HAS_MXCSR)
// The control part of MXCSR in a run: the six exception masks, rounding
// control 00 (to nearest), flush-to-zero and, on Unix, denormals-are-zero.
// The six status flags below the masks are kept as they are.
constexpr unsigned int status_flags = 0x003F;
constexpr unsigned int all_exceptions_masked = 0x1F80;
constexpr unsigned int flush_to_zero = 0x8000;
constexpr unsigned int denormals_are_zero = 0x0040;
#if defined(_WIN32)
constexpr unsigned int run_control = all_exceptions_masked | flush_to_zero;
#else
constexpr unsigned int run_control = all_exceptions_masked | flush_to_zero | denormals_are_zero;
#endif
#endif
}  // namespace

FloatingPointModeScope::FloatingPointModeScope() {
#if defined(KOLVAT_HAS_MXCSR)
  saved_mxcsr_ = _mm_getcsr();
#endif
  // The standard environment first: it masks the exceptions and sets the
  // rounding of every unit the C library knows (the x87 unit of a 32-bit
  // build too, which the C library's own conversions may use).
  std::feholdexcept(&saved_environment_);
  std::fesetround(FE_TONEAREST);
#if defined(KOLVAT_HAS_MXCSR)
  _mm_setcsr((saved_mxcsr_ & status_flags) | run_control);
#endif
}

FloatingPointModeScope::~FloatingPointModeScope() {
  std::fesetenv(&saved_environment_);
#if defined(KOLVAT_HAS_MXCSR)
  _mm_setcsr(saved_mxcsr_);
#endif
}

}  // namespace kolvat
