#pragma once
// The body of one vector path's translation unit: its array kernels over
// the lane policy KOLVAT_PATH_LANES, published as
// <KOLVAT_PATH_NAME>_array_kernels. src/numerics/CMakeLists.txt writes a
// unit arrays_<name>.cpp for each vector path of elementary_paths.def that
// the build has: it defines the two names, includes the policy's header
// and this one, and is compiled with the path's options. Everything but
// the published table has internal linkage, so that no code compiled for
// the path's instructions (AVX2, say) can stand in for a baseline function
// of the same name elsewhere (cmake/isa_object_check.cmake checks it).

#include <cstddef>

#include "numerics/array_kernels.hpp"
#include "numerics/array_paths.hpp"

#define KOLVAT_PASTE_NAMES(a, b) a##_##b
#define KOLVAT_PATH_SYMBOL(a, b) KOLVAT_PASTE_NAMES(a, b)

namespace kolvat::math::detail {
namespace {

using PathLanes = KOLVAT_PATH_LANES;

// The scalar phases that finish the lanes the screening phase leaves: with the
// same products as the lanes.
constexpr PowFinish pow_finish =
    PathLanes::fused ? pow_after_screening_fused : pow_after_screening_portable;
constexpr ExpFinish exp_finish =
    PathLanes::fused ? exp_after_screening_fused : exp_after_screening_portable;

void pow_each_y(const double* x, const double* y, double* out, std::size_t n) {
  pow_arrays<PathLanes, 1>(x, y, out, n, pow_finish);
}

void pow_one_y(const double* x, double y, double* out, std::size_t n) {
  pow_arrays<PathLanes, 0>(x, &y, out, n, pow_finish);
}

void exp_each(const double* x, double* out, std::size_t n) {
  exp_arrays<PathLanes>(x, out, n, exp_finish);
}

}  // namespace

extern const ArrayKernels KOLVAT_PATH_SYMBOL(KOLVAT_PATH_NAME, array_kernels) = {
    pow_each_y, pow_one_y, exp_each};

}  // namespace kolvat::math::detail
