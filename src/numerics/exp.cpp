// exp(x), correctly rounded to nearest for every double, in round to
// nearest whatever the caller's direction (nearest_rounding.hpp).
#include <cstdint>

#include "numerics/wide_phases.hpp"
#include "numerics/bit_cast_double.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/scalar_paths.hpp"
#include "numerics/nearest_rounding.hpp"

namespace kolvat::math {

// Every argument outside the double-double phase's range.
double detail::exp_special(double x) {
  const std::uint64_t ax = detail::bits_of(x) & ~detail::sign_bit;
  const int field = detail::exponent_field(ax);
  if (field < 1023 - 54) {
    // |x| < 2^-54, subnormals included whatever the mode: e^x is within
    // |x| (1 + |x|) of 1, inside the interval that rounds to 1.
    return 1.0;
  }
  if (ax > detail::infinity_bits) return x + x;             // NaN
  if (ax == detail::infinity_bits) return x > 0 ? x : 0.0;  // +inf, +0
  return detail::exp_wide(x);                            // overflow, underflow
}

namespace {

double exp_on_path(double x) {
  return fused_products(elementary_path()) ? detail::exp_fused(x) : detail::exp_portable(x);
}

[[gnu::noinline, gnu::cold]] double exp_in_nearest(double x) {
  const detail::NearestRounding nearest;
  return exp_on_path(x);
}

}  // namespace

double exp(double x) {
  if (!detail::rounds_to_nearest()) [[unlikely]]
    return exp_in_nearest(x);
  return exp_on_path(x);
}

}  // namespace kolvat::math
