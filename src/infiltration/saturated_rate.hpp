#pragma once
// The infiltration rate once the wetting front has reached the saturated
// zone: constant, by one of three rules on q = ksat / divisor, and capped
// by the rain when it rains.

#include <cstdint>

namespace kolvat {

struct SaturatedRate {
  enum class Rule : std::uint8_t {
    water_table_depth,       // (WTD * 0.02) * q
    saturated_conductivity,  // ksat
    fixed_fraction,          // 0.02 * q
  };
  Rule rule = Rule::water_table_depth;
  double divisor = 1.0;  // -, q = ksat / divisor
};

}  // namespace kolvat
