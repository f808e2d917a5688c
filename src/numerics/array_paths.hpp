#pragma once
// The array kernels of a path: out[i] = pow(x[i], y[i]) (or the same y for
// all) and out[i] = exp(x[i]) for i < n; out may be x or y. Each vector
// path of elementary_paths.def that the build has publishes its own
// (arrays_on_path.hpp); built_array_paths.hpp, written by
// src/numerics/CMakeLists.txt, declares them and names, for every path,
// its kernels or nullptr (no vector kernels in this build, or none at all:
// the single calls one element at a time).

#include <cstddef>

namespace kolvat::math::detail {

struct ArrayKernels {
  void (*pow_each_y)(const double* x, const double* y, double* out, std::size_t n);
  void (*pow_one_y)(const double* x, double y, double* out, std::size_t n);
  void (*exp)(const double* x, double* out, std::size_t n);
};

// The scalar phases after the screening one (scalar_paths.cpp), for the lanes
// that it leaves undecided or that are outside its range: x and y any
// doubles.
double pow_after_screening_portable(double x, double y);
double pow_after_screening_fused(double x, double y);
double exp_after_screening_portable(double x);
double exp_after_screening_fused(double x);

}  // namespace kolvat::math::detail

#include "numerics/built_array_paths.hpp"
