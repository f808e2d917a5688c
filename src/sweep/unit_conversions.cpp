/*
 * Holds the tables of rain and time units and converts typed numbers to SI. The text itself is
 * scanned and scaled by an integer ratio, so no already rounded double is scaled. Callers that
 * hold a number besides its text use the second typed_in_si, which falls back on their own
 * conversion.
 */
#include "sweep/unit_conversions.hpp"

#include <array>

#include "report/report_units.hpp"
#include "textio/number_conversion.hpp"
#include "textio/number_scanner.hpp"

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
    {"m/s", 1.0, 1, 1},
    {"cm/h", cm_per_h_per_m_per_s, 1, 360'000},
    {"mm/h", cm_per_h_per_m_per_s* mm_per_cm, 1, 3'600'000},
    {"mm/d", mm_per_m* seconds_per_day, 1, 86'400'000},
    {"in/h", seconds_per_hour / metres_per_inch, 254, 36'000'000},
}};
// The floating factor runs the other way from the rain table's: here it is the seconds in one
// unit, there the units in one m/s. The integer pair means multiply, then divide, in both.
constexpr std::array<Unit, 4> times = {{
    {"s", 1.0, 1, 1},
    {"min", seconds_per_minute, 60, 1},
    {"h", seconds_per_hour, 3600, 1},
    {"d", seconds_per_day, 86'400, 1},
}};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
}  // namespace

std::span<const Unit> rain_units() {
  return rains;
}

std::span<const Unit> time_units() {
  return times;
}

std::optional<double> typed_in_si(std::string_view text, Unit unit) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  NumberScanner scanner;
  for (const char c : text) scanner.add(c);
  const ScannedNumber number = scanner.finish();
  if (!number.syntax_ok || !number.complete) return std::nullopt;
  // For 18 mm/h the pair is 1 and 3,600,000, which gives 5e-6 m/s.
  return convert_real_scaled(number, unit.si_multiply, unit.si_divide);
}

double typed_in_si(std::string_view text, double read, Unit unit, double (*convert)(double, Unit)) {
  const std::optional<double> as_typed = typed_in_si(text, Unit{unit.name, 1.0, 1, 1});
  // The text is used only if it reads as exactly the number the caller holds; otherwise, as for
  // NaN, that number is converted.
  if (as_typed && *as_typed == read) {
    if (const std::optional<double> exact = typed_in_si(text, unit)) return *exact;
  }
  return convert(read, unit);
}

std::optional<Unit> find_unit(std::span<const Unit> units, std::string_view name) {
  for (const Unit& unit : units) {
    // Names match exactly as the tables write them, so "m/s" is found and "m_s" is not.
    if (unit.name == name) return unit;
  }
  return std::nullopt;
}

}  // namespace kolvat
