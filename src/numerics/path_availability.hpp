#pragma once
// The availability tests of elementary_paths.def's lines: whether this
// processor runs a path the build has. Baseline code, of the translation
// unit that chooses the path (elementary_path.cpp).

#include "numerics/fma_support.hpp"

namespace kolvat::math::detail {

constexpr bool always_available() {
  return true;
}

inline bool cpu_has_avx2_fma() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

}  // namespace kolvat::math::detail
