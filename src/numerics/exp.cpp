// exp(x), correctly rounded to nearest for every double.
#include <cstdint>

#include "numerics/accurate_phases.hpp"
#include "numerics/bit_cast_double.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/fast_phases.hpp"

namespace kolvat::math {

double exp(double x) {
  const std::uint64_t ax = detail::bits_of(x) & ~detail::sign_bit;
  const int field = detail::exponent_field(ax);
  if (field >= 1023 - 54 && field < 1023 + 10) [[likely]] {  // 2^-54 <= |x| < 1024
    const detail::FastResult r = detail::exp_fast_on_path(x);
    if (r.decided) [[likely]] return r.value;
    return detail::exp_accurate(x);
  }
  if (field < 1023 - 54) {
    // |x| < 2^-54, subnormals included whatever the mode: e^x is within
    // |x| (1 + |x|) of 1, inside the interval that rounds to 1.
    return 1.0;
  }
  if (ax > detail::infinity_bits) return x + x;                         // NaN
  if (ax == detail::infinity_bits) return x > 0 ? x : 0.0;              // +inf, +0
  return detail::exp_accurate(x);                                        // overflow, underflow
}

}  // namespace kolvat::math
