#include "numerics/elementary_path.hpp"

#include <cstdlib>
#include <string_view>

#include "numerics/fma_support.hpp"

namespace kolvat::math {

std::string_view path_name(ElementaryPath path) {
  switch (path) {
    case ElementaryPath::portable:
      return "portable";
    case ElementaryPath::fma:
      return "fma";
  }
  return "portable";
}

bool path_available(ElementaryPath path) {
  switch (path) {
    case ElementaryPath::portable:
      return true;
    case ElementaryPath::fma:
      return detail::fma_path_runs();
  }
  return false;
}

namespace detail {

namespace {

ElementaryPath preferred_path() {
  const char* forced = std::getenv("KOLVAT_ELEMENTARY_PATH");  // NOLINT(concurrency-mt-unsafe)
  if (forced != nullptr) {
    for (const ElementaryPath path : {ElementaryPath::portable, ElementaryPath::fma}) {
      if (path_name(path) == forced && path_available(path)) return path;
    }
  }
  return path_available(ElementaryPath::fma) ? ElementaryPath::fma : ElementaryPath::portable;
}

}  // namespace

ElementaryPath choose_elementary_path() {
  const ElementaryPath path = preferred_path();
  chosen_path.store(static_cast<int>(path), std::memory_order_relaxed);
  return path;
}

}  // namespace detail
}  // namespace kolvat::math
