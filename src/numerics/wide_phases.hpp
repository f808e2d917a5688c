#pragma once
// What follows undecided double-precision phases, or an argument outside
// their range: the exact and midpoint cases, the wide phases, overflow and
// underflow.

#include <cstdint>

namespace kolvat::math::detail {

// |x|^y for x given by its bits (finite, non-zero; the sign is ignored) and
// y finite with 2^-70 <= |y| < 2^64, negated when `negative`.
[[gnu::cold]] double pow_wide(std::uint64_t x_bits, double y, bool negative);

// exp(x) for a finite x with 2^-54 <= |x|.
[[gnu::cold]] double exp_wide(double x);

}  // namespace kolvat::math::detail
