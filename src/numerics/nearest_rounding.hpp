#pragma once
// Round to nearest for the span of one call of the elementary functions,
// whatever rounding direction the caller has set. Their phases rely on
// rounding to nearest (error-free transformations, the rounding tests), so
// under another direction they compute in round to nearest and return the
// round-to-nearest result: correct rounding in each direction would need
// directed rounding tests in every phase, and the check alone costs one
// read of the control register (docs/correct-rounding.md, measured).
// Only the rounding direction changes: the flush-to-zero and
// subnormal-operand modes stay the caller's, and the exception flags that
// the call raises stay raised.

#include <cfenv>

#if (defined(__x86_64__) || defined(__i386__) || defined(_M_X64)) && !defined(__EMSCRIPTEN__)
#include <xmmintrin.h>
#define KOLVAT_ROUNDING_IN_MXCSR 1
#elif defined(__aarch64__) && defined(__GNUC__)
#define KOLVAT_ROUNDING_IN_FPCR 1
#endif

namespace kolvat::math::detail {

#if defined(KOLVAT_ROUNDING_IN_MXCSR)
// MXCSR: rounding control in bits 13 and 14 (00: to nearest), the status
// flags in bits 0 to 5. Every double operation of the x86 builds is an SSE2
// one (the 32-bit build too: -mfpmath=sse).
inline constexpr unsigned rounding_control = 0x6000;
inline constexpr unsigned status_flags = 0x003F;
inline unsigned control_register() {
  return _mm_getcsr();
}
inline void set_control_register(unsigned v) {
  _mm_setcsr(v);
}
#elif defined(KOLVAT_ROUNDING_IN_FPCR)
// FPCR: rounding mode in bits 22 and 23 (00: to nearest); the flags are in
// FPSR, which writing FPCR leaves alone.
inline constexpr unsigned rounding_control = 0xC00000;
inline constexpr unsigned status_flags = 0;
inline unsigned control_register() {
  unsigned long v;
  asm volatile("mrs %0, fpcr" : "=r"(v) : : "memory");
  return static_cast<unsigned>(v);
}
inline void set_control_register(unsigned v) {
  const unsigned long w = v;
  asm volatile("msr fpcr, %0" : : "r"(w) : "memory");
}
#endif

// Whether the caller rounds to nearest: one register read.
inline bool rounds_to_nearest() {
#if defined(KOLVAT_ROUNDING_IN_MXCSR) || defined(KOLVAT_ROUNDING_IN_FPCR)
  return (control_register() & rounding_control) == 0;
#elif defined(__EMSCRIPTEN__)
  return true;  // WebAssembly rounds to nearest only
#else
  return std::fegetround() == FE_TONEAREST;
#endif
}

// While it lives, the rounding direction is to nearest; the caller's comes
// back at its end, with the flags raised in between.
class NearestRounding {
 public:
  NearestRounding() {
#if defined(KOLVAT_ROUNDING_IN_MXCSR) || defined(KOLVAT_ROUNDING_IN_FPCR)
    saved_ = control_register();
    set_control_register(saved_ & ~rounding_control);
#else
    saved_ = std::fegetround();
    std::fesetround(FE_TONEAREST);
#endif
  }
  ~NearestRounding() {
#if defined(KOLVAT_ROUNDING_IN_MXCSR) || defined(KOLVAT_ROUNDING_IN_FPCR)
    set_control_register(saved_ | (control_register() & status_flags));
#else
    std::fesetround(static_cast<int>(saved_));
#endif
  }
  NearestRounding(const NearestRounding&) = delete;
  NearestRounding& operator=(const NearestRounding&) = delete;

 private:
  unsigned saved_ = 0;
};

}  // namespace kolvat::math::detail
