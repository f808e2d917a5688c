#include "numerics/elementary_path.hpp"

#include <cstdlib>
#include <string_view>

#include "numerics/array_paths.hpp"
#include "numerics/path_availability.hpp"

namespace kolvat::math {
namespace detail {
namespace {

// A line of elementary_paths.def as this build has it.
struct PathRow {
  std::string_view name;
  bool has_lanes;               // its kernels are vector ones
  const ArrayKernels* kernels;  // nullptr: not in this build, or none
  bool (*runs)();               // the processor runs it
};

constexpr PathRow path_rows[] = {
#define KOLVAT_PATH(name, fused, lanes, options, processors, available)    \
  {#name, std::string_view(#lanes) != "none", KOLVAT_ARRAY_KERNELS_##name, \
   [] { return available; }},
#include "numerics/elementary_paths.def"
#undef KOLVAT_PATH
};

const PathRow& row_of(ElementaryPath path) {
  return path_rows[static_cast<int>(path)];
}

}  // namespace

const ArrayKernels* array_kernels(ElementaryPath path) {
  return row_of(path).kernels;
}

}  // namespace detail

std::string_view path_name(ElementaryPath path) {
  return detail::row_of(path).name;
}

bool path_available(ElementaryPath path) {
  const detail::PathRow& row = detail::row_of(path);
  if (row.has_lanes && row.kernels == nullptr) return false;  // not in this build
  return row.runs();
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
