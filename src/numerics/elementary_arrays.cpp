// The array forms of pow and exp: the path's vector functions where it has
// them (array_paths.hpp), the single calls one element at a time where it
// has none. The path is the process's, or one a test or benchmark names
// (detail::pow_arrays, detail::exp_arrays: a path that path_available
// accepts).
#include <cassert>
#include <cstddef>
#include <span>
#include <type_traits>

#include "numerics/array_paths.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/elementary_path.hpp"
#include "numerics/fast_phases.hpp"
#include "numerics/nearest_rounding.hpp"

namespace kolvat::math {
namespace {

template <double (*Pow)(double, double), class Y>
void each_pow(const double* x, Y y, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<Y, double>) {
      out[i] = Pow(x[i], y);
    } else {
      out[i] = Pow(x[i], y[i]);
    }
  }
}

// Y is const double* (an array) or double (the same y everywhere).
template <class Y>
void pow_on_path(ElementaryPath path, const double* x, Y y, double* out, std::size_t n) {
  switch (path) {
#if defined(KOLVAT_X86_ARRAYS)
    case ElementaryPath::avx2:
      return detail::pow_arrays_avx2(x, y, out, n);
    case ElementaryPath::sse2:
      return detail::pow_arrays_sse2(x, y, out, n);
#endif
#if defined(KOLVAT_NEON_ARRAYS)
    case ElementaryPath::neon:
      return detail::pow_arrays_neon(x, y, out, n);
#endif
    case ElementaryPath::fma:
      return each_pow<detail::pow_fused>(x, y, out, n);
    default:
      return each_pow<detail::pow_portable>(x, y, out, n);
  }
}

void exp_on_path(ElementaryPath path, const double* xs, double* results, std::size_t n) {
  switch (path) {
#if defined(KOLVAT_X86_ARRAYS)
    case ElementaryPath::avx2:
      return detail::exp_arrays_avx2(xs, results, n);
    case ElementaryPath::sse2:
      return detail::exp_arrays_sse2(xs, results, n);
#endif
#if defined(KOLVAT_NEON_ARRAYS)
    case ElementaryPath::neon:
      return detail::exp_arrays_neon(xs, results, n);
#endif
    case ElementaryPath::fma:
      for (std::size_t i = 0; i < n; ++i) results[i] = detail::exp_fused(xs[i]);
      return;
    default:
      for (std::size_t i = 0; i < n; ++i) results[i] = detail::exp_portable(xs[i]);
      return;
  }
}

// Runs `compute` in round to nearest (nearest_rounding.hpp): one register
// read where the caller already rounds to nearest.
template <class Compute>
void in_nearest(Compute compute) {
  if (detail::rounds_to_nearest()) [[likely]]
    return compute();
  const detail::NearestRounding nearest;
  compute();
}

}  // namespace

void detail::pow_arrays(ElementaryPath path, std::span<const double> x, std::span<const double> y,
                        std::span<double> out) {
  assert(x.size() == out.size() && y.size() == out.size());
  in_nearest([&] { pow_on_path(path, x.data(), y.data(), out.data(), out.size()); });
}

void detail::pow_arrays(ElementaryPath path, std::span<const double> x, double y,
                        std::span<double> out) {
  assert(x.size() == out.size());
  in_nearest([&] { pow_on_path(path, x.data(), y, out.data(), out.size()); });
}

void detail::exp_arrays(ElementaryPath path, std::span<const double> x, std::span<double> out) {
  assert(x.size() == out.size());
  in_nearest([&] { exp_on_path(path, x.data(), out.data(), out.size()); });
}

void pow(std::span<const double> x, std::span<const double> y, std::span<double> out) {
  detail::pow_arrays(elementary_path(), x, y, out);
}

void pow(std::span<const double> x, double y, std::span<double> out) {
  detail::pow_arrays(elementary_path(), x, y, out);
}

void exp(std::span<const double> x, std::span<double> out) {
  detail::exp_arrays(elementary_path(), x, out);
}

}  // namespace kolvat::math
