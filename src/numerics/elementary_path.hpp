#pragma once
// Which implementation of the double-precision phases a process runs. Every
// path gives the same results, bit for bit (each is correctly rounded);
// they differ in speed and in what the processor must offer. A path names
// the products of single calls (Dekker's splitting or the fused
// multiply-add) and the lanes of the array functions
// (elementary_functions.hpp). The paths are the lines of
// elementary_paths.def. The path is chosen once per process, from the
// processor's features, unless the environment variable
// KOLVAT_ELEMENTARY_PATH names one; a path the build or the processor
// lacks, or a name not known, leaves the automatic choice.

#include <atomic>
#include <span>
#include <string_view>

namespace kolvat::math {

enum class ElementaryPath {
#define KOLVAT_PATH(name, ...) name,
#include "numerics/elementary_paths.def"
#undef KOLVAT_PATH
};

// Every path, in the order of the automatic choice's preference, last first.
inline constexpr ElementaryPath all_elementary_paths[] = {
#define KOLVAT_PATH(name, ...) ElementaryPath::name,
#include "numerics/elementary_paths.def"
#undef KOLVAT_PATH
};

// Whether single calls on `path` use the fused multiply-add.
constexpr bool fused_products(ElementaryPath path) {
  constexpr bool fused[] = {
#define KOLVAT_PATH(name, fused, ...) (fused) != 0,
#include "numerics/elementary_paths.def"
#undef KOLVAT_PATH
  };
  return fused[static_cast<int>(path)];
}

std::string_view path_name(ElementaryPath path);

// Whether this build and processor can run `path`.
bool path_available(ElementaryPath path);

namespace detail {
// The choice, made by the first call of elementary_path() (and stored by
// choose_elementary_path); the same value whichever thread makes it.
inline std::atomic<int> chosen_path{-1};
[[gnu::noinline, gnu::cold]] ElementaryPath choose_elementary_path();
}  // namespace detail

// The path of this process, chosen at the first call.
inline ElementaryPath elementary_path() {
  const int chosen = detail::chosen_path.load(std::memory_order_relaxed);
  if (chosen < 0) [[unlikely]] return detail::choose_elementary_path();
  return static_cast<ElementaryPath>(chosen);
}

namespace detail {
// The array forms of pow and exp (elementary_functions.hpp) on a given
// path, one that path_available accepts: for tests and benchmarks.
void pow_arrays(ElementaryPath path, std::span<const double> x, std::span<const double> y,
                std::span<double> out);
void pow_arrays(ElementaryPath path, std::span<const double> x, double y, std::span<double> out);
void exp_arrays(ElementaryPath path, std::span<const double> x, std::span<double> out);
}  // namespace detail

}  // namespace kolvat::math
