#pragma once
// The infiltration rate once the wetting front has reached the saturated
// zone: constant, by one of three rules on q = ksat / divisor, and capped
// by the rain when it rains.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

// The rules by the names the Python module and the page give them, in the
// order of the option record's isat codes 1, 2 and 3.
inline constexpr std::array<std::string_view, 3> saturated_rate_rule_names = {
    "water_table_depth", "saturated_conductivity", "fixed_fraction"};

constexpr std::string_view rule_name(SaturatedRate::Rule rule) {
  return saturated_rate_rule_names[static_cast<std::size_t>(rule)];
}

constexpr std::optional<SaturatedRate::Rule> rule_named(std::string_view name) {
  for (std::size_t i = 0; i < saturated_rate_rule_names.size(); ++i) {
    if (saturated_rate_rule_names[i] == name) return static_cast<SaturatedRate::Rule>(i);
  }
  return std::nullopt;
}

}  // namespace kolvat
