#include "driver/floating_point_mode.hpp"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_IX86_FP)
#include <xmmintrin.h>
#define KOLVAT_HAS_MXCSR 1
#endif

namespace kolvat {

namespace {
// MXCSR bits: FTZ (flush-to-zero) 0x8000, DAZ (denormals-are-zero) 0x0040.
#if defined(_WIN32)
constexpr unsigned int mxcsr_mode_bits = 0x8000;
#else
constexpr unsigned int mxcsr_mode_bits = 0x8040;
#endif
}  // namespace

void set_floating_point_mode() {
#if defined(KOLVAT_HAS_MXCSR)
  _mm_setcsr(_mm_getcsr() | mxcsr_mode_bits);
#endif
}

}  // namespace kolvat
