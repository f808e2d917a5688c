#pragma once
// The arguments of pow whose result no precision decides: x^y exactly a
// double or exactly halfway between two. Such an x^y is a dyadic rational
// W 2^E with an odd W of at most 54 bits, which this finds by integer
// arithmetic alone.

#include <cstdint>
#include <optional>

namespace kolvat::math::detail {

// x^y rounded to nearest (ties to even) when x^y = W 2^E exactly with W odd
// and W < 2^54, for x > 0 given by its bits (subnormals included) and y
// finite and non-zero; nothing otherwise (then x^y is neither a double nor
// a midpoint, or is far out of range).
std::optional<double> exact_power(std::uint64_t x_bits, double y);

}  // namespace kolvat::math::detail
