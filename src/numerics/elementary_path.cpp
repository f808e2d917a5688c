/*
 * Tests paths against the build's macros and the processor's features, and caches one in
 * chosen_path for elementary_path() to read. A path named by the environment must pass the same
 * test as an automatic one.
 */
#include "numerics/elementary_path.hpp"

#include <cstdlib>
#include <string_view>

#include "numerics/array_paths.hpp"
#include "numerics/fma_support.hpp"

namespace kolvat::math {

std::string_view path_name(ElementaryPath path) {
  switch (path) {
    case ElementaryPath::portable:
      return "portable";
    case ElementaryPath::fma:
      return "fma";
    case ElementaryPath::sse2:
      return "sse2";
    case ElementaryPath::avx2:
      return "avx2";
    case ElementaryPath::neon:
      return "neon";
  }
  return "portable";
}

bool path_available(ElementaryPath path) {
  switch (path) {
    case ElementaryPath::portable:
      return true;
    case ElementaryPath::fma:
      return detail::fma_path_runs();
    case ElementaryPath::sse2:
#if defined(KOLVAT_X86_ARRAYS)
      return true;  // the builds for x86 require SSE2
#else
      return false;
#endif
    case ElementaryPath::avx2:
#if defined(KOLVAT_X86_ARRAYS)
      // Fills in the feature data first, in case a static initializer asks before the runtime has
      // done so.
      __builtin_cpu_init();
      // Single calls on this path use fused products, so AVX2 alone is not enough.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
      return false;
#endif
    case ElementaryPath::neon:
#if defined(KOLVAT_NEON_ARRAYS)
      return true;  // every 64-bit ARM processor has NEON
#else
      return false;
#endif
  }
  return false;
}

namespace detail {

namespace {

ElementaryPath preferred_path() {
  const char* forced = std::getenv("KOLVAT_ELEMENTARY_PATH");  // NOLINT(concurrency-mt-unsafe)
  if (forced != nullptr) {
    for (const ElementaryPath path : all_elementary_paths) {
      // The match is exact and case-sensitive: "AVX2" falls through to the automatic choice.
      if (path_name(path) == forced && path_available(path)) return path;
    }
  }
  ElementaryPath best = ElementaryPath::portable;
  for (const ElementaryPath path : all_elementary_paths) {
    // Later entries overwrite earlier ones: if portable, sse2 and fma pass but avx2 fails, fma
    // remains.
    if (path_available(path)) best = path;
  }
  return best;
}

}  // namespace

ElementaryPath choose_elementary_path() {
  const ElementaryPath path = preferred_path();
  // Relaxed order suffices because this integer is all that is published; enumerators start at 0,
  // never the unset -1.
  chosen_path.store(static_cast<int>(path), std::memory_order_relaxed);
  return path;
}

}  // namespace detail
}  // namespace kolvat::math
