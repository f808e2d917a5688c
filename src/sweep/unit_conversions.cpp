/*
 * Keeps the unit tables in static arrays, so the spans handed out stay valid for the whole run,
 * and finds a unit by exact, case-sensitive name.
 */
#include "sweep/unit_conversions.hpp"

#include <array>

#include "report/report_units.hpp"

namespace kolvat {

namespace {
constexpr double mm_per_cm = 10.0;
// The smaller the unit, the larger its factor: mm/h has ten times that of cm/h.
constexpr std::array<Unit, 3> rains = {{
    {"m/s", 1.0},
    {"cm/h", cm_per_h_per_m_per_s},
    {"mm/h", cm_per_h_per_m_per_s* mm_per_cm},
}};
constexpr std::array<Unit, 2> times = {{{"s", 1.0}, {"h", seconds_per_hour}}};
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
