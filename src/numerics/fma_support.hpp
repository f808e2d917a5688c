#pragma once
// Where the fused double-precision phases exist: on x86 they are compiled
// for the FMA extension beside the baseline code and run when the processor
// has it; where every processor of the target has a fused multiply-add
// (64-bit ARM, or an x86 build for FMA processors only) they are the
// default code. The WebAssembly build has none: its relaxed fused
// multiply-add may round twice.

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__FMA__)
#define KOLVAT_FMA_AT_RUN_TIME 1
#define KOLVAT_FMA_TARGET [[gnu::target("fma")]]
#elif defined(__FMA__) || defined(__aarch64__)
#define KOLVAT_FMA_ALWAYS 1
#define KOLVAT_FMA_TARGET
#endif

namespace kolvat::math::detail {

inline bool fma_path_runs() {
#if defined(KOLVAT_FMA_AT_RUN_TIME)
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma");
#elif defined(KOLVAT_FMA_ALWAYS)
  return true;
#else
  return false;
#endif
}

}  // namespace kolvat::math::detail
