#pragma once
// Which implementation of the fast phases a process runs. Every path gives
// the same results, bit for bit (each is correctly rounded); they differ in
// speed and in what the processor must offer. The path is chosen once per
// process, from the processor's features, unless the environment variable
// KOLVAT_ELEMENTARY_PATH names one ("portable" or "fma"); a path the
// processor lacks, or a name not known, leaves the automatic choice.

#include <atomic>
#include <string_view>

namespace kolvat::math {

enum class ElementaryPath {
  portable,  // exact products by Dekker's splitting: any IEEE binary64 target
  fma,       // exact products by fused multiply-add, where the processor has it
};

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

}  // namespace kolvat::math
