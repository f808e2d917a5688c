#include "numerics/floating_point_mode.hpp"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_IX86_FP)
#include <xmmintrin.h>
#if !defined(_WIN32)
#include <pmmintrin.h>  // _MM_DENORMALS_ZERO_ON
#endif
#define KOLVAT_HAS_MXCSR 1
#endif

namespace kolvat {

namespace {
#if defined(KOLVAT_HAS_MXCSR)
#if defined(_WIN32)
constexpr unsigned int run_mode_bits = _MM_FLUSH_ZERO_ON;
#else
constexpr unsigned int run_mode_bits = _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON;
#endif
#endif
}  // namespace

FloatingPointModeScope::FloatingPointModeScope() {
#if defined(KOLVAT_HAS_MXCSR)
  saved_ = _mm_getcsr();
  _mm_setcsr(saved_ | run_mode_bits);
#endif
}

FloatingPointModeScope::~FloatingPointModeScope() {
#if defined(KOLVAT_HAS_MXCSR)
  _mm_setcsr(saved_);
#endif
}

}  // namespace kolvat
