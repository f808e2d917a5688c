#pragma once
// How the tests of pow and exp compare and show doubles: bit for bit (any
// NaN matching any NaN), in hexadecimal.

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace kolvat::testing {

inline bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

inline std::string shown(double v) {
  std::ostringstream out;
  out << std::hexfloat << v;
  return out.str();
}

}  // namespace kolvat::testing
