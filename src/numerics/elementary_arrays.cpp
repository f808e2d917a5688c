// The array forms of pow and exp: the path's vector kernels where it has
// them (array_paths.hpp), the single calls one element at a time where it
// has none. The path is the process's, or one a test or benchmark names
// (detail::pow_arrays, detail::exp_arrays: a path that path_available
// accepts).
#include <cassert>
#include <cstddef>
#include <span>

#include "numerics/array_paths.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/elementary_path.hpp"
#include "numerics/scalar_paths.hpp"
#include "numerics/nearest_rounding.hpp"

namespace kolvat::math {
namespace {

template <double (*Pow)(double, double)>
void each_pow_each_y(const double* x, const double* y, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = Pow(x[i], y[i]);
}

template <double (*Pow)(double, double)>
void each_pow_one_y(const double* x, double y, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = Pow(x[i], y);
}

template <double (*Exp)(double)>
void each_exp(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = Exp(x[i]);
}

constexpr detail::ArrayKernels one_at_a_time_portable = {each_pow_each_y<detail::pow_portable>,
                                                         each_pow_one_y<detail::pow_portable>,
                                                         each_exp<detail::exp_portable>};
constexpr detail::ArrayKernels one_at_a_time_fused = {each_pow_each_y<detail::pow_fused>,
                                                      each_pow_one_y<detail::pow_fused>,
                                                      each_exp<detail::exp_fused>};

// Each path's kernels (elementary_paths.def): its vector ones where the
// build has them (built_array_paths.hpp), else its single calls.
constexpr const detail::ArrayKernels* path_kernels[] = {
#define KOLVAT_PATH(name, fused, ...)                                  \
  KOLVAT_ARRAY_KERNELS_##name != nullptr ? KOLVAT_ARRAY_KERNELS_##name \
  : (fused) != 0                         ? &one_at_a_time_fused        \
                                         : &one_at_a_time_portable,
#include "numerics/elementary_paths.def"
#undef KOLVAT_PATH
};

const detail::ArrayKernels& kernels_of(ElementaryPath path) {
  return *path_kernels[static_cast<int>(path)];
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
  const ArrayKernels& k = kernels_of(path);
  in_nearest([&] { k.pow_each_y(x.data(), y.data(), out.data(), out.size()); });
}

void detail::pow_arrays(ElementaryPath path, std::span<const double> x, double y,
                        std::span<double> out) {
  assert(x.size() == out.size());
  const ArrayKernels& k = kernels_of(path);
  in_nearest([&] { k.pow_one_y(x.data(), y, out.data(), out.size()); });
}

void detail::exp_arrays(ElementaryPath path, std::span<const double> x, std::span<double> out) {
  assert(x.size() == out.size());
  const ArrayKernels& k = kernels_of(path);
  in_nearest([&] { k.exp(x.data(), out.data(), out.size()); });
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
