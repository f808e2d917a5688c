#pragma once
// The processor's floating-point control for the span of a run.

#include <cfenv>

namespace kolvat {

// While it lives, the whole floating-point control is the run's own: round
// to nearest, every exception masked (a host that traps on an invalid
// operation does not see the run's NaN as a signal), subnormal results
// flushed to zero and, except in the Windows build, subnormal operands read
// as zero. The caller's control and status flags come back when it ends.
// Every result of a run depends on this mode, and a program that embeds the
// library keeps its own. WebAssembly has no subnormal modes: there
// subnormals are always kept.
class FloatingPointModeScope {
 public:
  FloatingPointModeScope();
  ~FloatingPointModeScope();
  FloatingPointModeScope(const FloatingPointModeScope&) = delete;
  FloatingPointModeScope& operator=(const FloatingPointModeScope&) = delete;

 private:
  std::fenv_t saved_environment_{};
  [[maybe_unused]] unsigned int saved_mxcsr_ = 0;  // x86 only: the SSE control and status register
};

}  // namespace kolvat
