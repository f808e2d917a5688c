#pragma once
// The processor's floating-point mode for the span of a run.

namespace kolvat {

// While it lives, subnormal results are flushed to zero and, except in the
// Windows build, subnormal operands are read as zero; the mode before it
// comes back when it ends. Every result of a run depends on this mode, and
// a program that embeds the library keeps its own. WebAssembly has no such
// mode: there subnormals are always kept, and the scope does nothing.
class FloatingPointModeScope {
 public:
  FloatingPointModeScope();
  ~FloatingPointModeScope();
  FloatingPointModeScope(const FloatingPointModeScope&) = delete;
  FloatingPointModeScope& operator=(const FloatingPointModeScope&) = delete;

 private:
  [[maybe_unused]] unsigned int saved_ = 0;  // not used in WebAssembly
};

}  // namespace kolvat
