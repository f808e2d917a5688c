#pragma once
// The fast phases of pow and exp on each path, compiled once per path:
// fast_phases.cpp holds the portable ones and the fused ones, those
// compiled for the FMA extension where it is chosen at run time.

#include <cstdint>

#include "numerics/elementary_path.hpp"
#include "numerics/exp_fast.hpp"

namespace kolvat::math::detail {

// pow(x, y) for the bits of a positive normal x and 2^-70 <= |y| < 2^64.
FastResult pow_fast_portable(std::uint64_t x_bits, double y);
FastResult pow_fast_fused(std::uint64_t x_bits, double y);

// exp(x) for 2^-54 <= |x| (x = NaN or |x| > 708 undecided).
FastResult exp_fast_portable(double x);
FastResult exp_fast_fused(double x);

inline FastResult pow_fast_on_path(std::uint64_t x_bits, double y) {
  return elementary_path() == ElementaryPath::fma ? pow_fast_fused(x_bits, y)
                                                  : pow_fast_portable(x_bits, y);
}

inline FastResult exp_fast_on_path(double x) {
  return elementary_path() == ElementaryPath::fma ? exp_fast_fused(x) : exp_fast_portable(x);
}

}  // namespace kolvat::math::detail
