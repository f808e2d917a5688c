#pragma once
// The vector paths' array functions, one translation unit each
// (arrays_*.cpp), compiled where the target has the instructions:
// KOLVAT_X86_ARRAYS (SSE2, and AVX2 with FMA chosen at run time) on x86,
// KOLVAT_NEON_ARRAYS on 64-bit ARM. Each computes out[i] = pow(x[i], y[i])
// (or the same y for all) and out[i] = exp(x[i]) for i < n; out may be x
// or y.

#include <cstddef>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define KOLVAT_X86_ARRAYS 1
#elif defined(__aarch64__) && defined(__GNUC__)
#define KOLVAT_NEON_ARRAYS 1
#endif

namespace kolvat::math::detail {

// The scalar phases after the quick one (fast_phases.cpp), for the lanes
// that it leaves undecided or that are outside its range: x and y any
// doubles.
double pow_after_quick_portable(double x, double y);
double pow_after_quick_fused(double x, double y);
double exp_after_quick_portable(double x);
double exp_after_quick_fused(double x);

#if defined(KOLVAT_X86_ARRAYS)
void pow_arrays_sse2(const double* x, const double* y, double* out, std::size_t n);
void pow_arrays_sse2(const double* x, double y, double* out, std::size_t n);
void exp_arrays_sse2(const double* x, double* out, std::size_t n);
void pow_arrays_avx2(const double* x, const double* y, double* out, std::size_t n);
void pow_arrays_avx2(const double* x, double y, double* out, std::size_t n);
void exp_arrays_avx2(const double* x, double* out, std::size_t n);
#endif
#if defined(KOLVAT_NEON_ARRAYS)
void pow_arrays_neon(const double* x, const double* y, double* out, std::size_t n);
void pow_arrays_neon(const double* x, double y, double* out, std::size_t n);
void exp_arrays_neon(const double* x, double* out, std::size_t n);
#endif

}  // namespace kolvat::math::detail
