#include "numerics/scalar_paths.hpp"

#include "numerics/wide_phases.hpp"
#include "numerics/array_paths.hpp"
#include "numerics/bit_cast_double.hpp"
#include "numerics/double_double.hpp"
#include "numerics/elementary_tables.hpp"
#include "numerics/double_double_exp.hpp"
#include "numerics/fma_support.hpp"
#include "numerics/double_double_pow.hpp"
#include "numerics/screening_pow.hpp"

namespace kolvat::math::detail {
namespace {

// What follows an undecided screening phase: the double-double phase in its
// range, then the exact cases and the wide phases; the special values
// outside it.
template <class Arithmetic>
KOLVAT_ALWAYS_INLINE double pow_after_screening(double x, double y) {
  const std::uint64_t x_bits = bits_of(x);
  if (!double_double_pow_takes(x_bits, bits_of(y))) return pow_special(x, y);
  const DoubleDoubleResult r = double_double_pow<Arithmetic>(x_bits, y);
  if (r.decided) return r.value;
  return pow_wide(x_bits, y, false);
}

template <class Arithmetic>
KOLVAT_ALWAYS_INLINE double exp_after_screening(double x) {
  if (!double_double_exp_takes(bits_of(x))) return exp_special(x);
  const DoubleDoubleResult r = double_double_exp<Arithmetic>(x, 0.0, exp_test_error);
  if (r.decided) return r.value;
  return exp_wide(x);
}

// The screening phase takes the double-double phase's range: there no step
// overflows, underflows or meets a NaN (|y log x| < 2^74 and, where not 0,
// above 2^-123), so that it raises no flag but inexact; the special values,
// the y of a result that rounds to 1 or is far beyond the range, and exp's
// tiny and huge x go by integer tests to the functions below, out of the
// way of the straight line.
template <class Arithmetic>
KOLVAT_ALWAYS_INLINE double pow_on(double x, double y) {
  const std::uint64_t x_bits = bits_of(x);
  if (double_double_pow_takes(x_bits, bits_of(y))) [[likely]] {
    const ScreeningResult<Arithmetic> r = screening_pow<Arithmetic>(x_bits, y);
    if (r.decided) [[likely]] return r.value;
  }
  if constexpr (Arithmetic::fused) {
    return pow_after_screening_fused(x, y);
  } else {
    return pow_after_screening_portable(x, y);
  }
}

template <class Arithmetic>
KOLVAT_ALWAYS_INLINE double exp_on(double x) {
  if (double_double_exp_takes(bits_of(x))) [[likely]] {
    const ScreeningResult<Arithmetic> r = screening_exp<Arithmetic>(x);
    if (r.decided) [[likely]]
      return r.value;
  }
  if constexpr (Arithmetic::fused) {
    return exp_after_screening_fused(x);
  } else {
    return exp_after_screening_portable(x);
  }
}

}  // namespace

double pow_portable(double x, double y) { return pow_on<SplitArithmetic>(x, y); }

double exp_portable(double x) { return exp_on<SplitArithmetic>(x); }

[[gnu::cold]] double pow_after_screening_portable(double x, double y) {
  return pow_after_screening<SplitArithmetic>(x, y);
}

[[gnu::cold]] double exp_after_screening_portable(double x) {
  return exp_after_screening<SplitArithmetic>(x);
}

DoubleDoubleResult double_double_pow_portable(std::uint64_t x_bits, double y) {
  return double_double_pow<SplitArithmetic>(x_bits, y);
}

DoubleDoubleResult double_double_exp_portable(double x) {
  return double_double_exp<SplitArithmetic>(x, 0.0, exp_test_error);
}

#if defined(KOLVAT_FMA_TARGET)
KOLVAT_FMA_TARGET double pow_fused(double x, double y) { return pow_on<FusedArithmetic>(x, y); }

KOLVAT_FMA_TARGET double exp_fused(double x) { return exp_on<FusedArithmetic>(x); }

[[gnu::cold]] KOLVAT_FMA_TARGET double pow_after_screening_fused(double x, double y) {
  return pow_after_screening<FusedArithmetic>(x, y);
}

[[gnu::cold]] KOLVAT_FMA_TARGET double exp_after_screening_fused(double x) {
  return exp_after_screening<FusedArithmetic>(x);
}

KOLVAT_FMA_TARGET DoubleDoubleResult double_double_pow_fused(std::uint64_t x_bits, double y) {
  return double_double_pow<FusedArithmetic>(x_bits, y);
}

KOLVAT_FMA_TARGET DoubleDoubleResult double_double_exp_fused(double x) {
  return double_double_exp<FusedArithmetic>(x, 0.0, exp_test_error);
}
#else
// Never chosen (path_available says so); kept so that callers need no
// condition of their own.
double pow_fused(double x, double y) { return pow_portable(x, y); }
double exp_fused(double x) { return exp_portable(x); }
double pow_after_screening_fused(double x, double y) { return pow_after_screening_portable(x, y); }
double exp_after_screening_fused(double x) { return exp_after_screening_portable(x); }
DoubleDoubleResult double_double_pow_fused(std::uint64_t x_bits, double y) {
  return double_double_pow_portable(x_bits, y);
}
DoubleDoubleResult double_double_exp_fused(double x) { return double_double_exp_portable(x); }
#endif

}  // namespace kolvat::math::detail
