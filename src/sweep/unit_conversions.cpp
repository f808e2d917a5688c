#include "sweep/unit_conversions.hpp"

#include <array>

#include "report/report_units.hpp"

namespace kolvat {

namespace {
constexpr double mm_per_cm = 10.0;
constexpr double mm_per_m = 1000.0;
constexpr double seconds_per_minute = 60.0;
constexpr double seconds_per_day = 86400.0;
constexpr double metres_per_inch = 0.0254;  // exact by definition
// An inch an hour is 0.0254 / 3600 m/s: 3600 / 0.0254 of them make 1 m/s
// (the double nearest that quotient).
constexpr std::array<Unit, 5> rains = {{
    {"m/s", 1.0},
    {"cm/h", cm_per_h_per_m_per_s},
    {"mm/h", cm_per_h_per_m_per_s* mm_per_cm},
    {"mm/d", mm_per_m* seconds_per_day},
    {"in/h", seconds_per_hour / metres_per_inch},
}};
constexpr std::array<Unit, 4> times = {{
    {"s", 1.0},
    {"min", seconds_per_minute},
    {"h", seconds_per_hour},
    {"d", seconds_per_day},
}};
}  // namespace

std::span<const Unit> rain_units() {
  return rains;
}

std::span<const Unit> time_units() {
  return times;
}

std::optional<Unit> find_unit(std::span<const Unit> units, std::string_view name) {
  for (const Unit& unit : units) {
    if (unit.name == name) return unit;
  }
  return std::nullopt;
}

}  // namespace kolvat
