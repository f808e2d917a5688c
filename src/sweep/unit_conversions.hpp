#pragma once
// Rain and times in the units people type, converted to the SI units of the
// engine and the files (m/s, s) by the report's factors: a rate is divided
// by its factor and a time multiplied by its, so that 18 mm/h is 18 / 3.6e6
// m/s, the double nearest 5e-6, and 2 h is 7200 s. Every unit is listed
// here once: the batch tool's options, the Python module and the
// documentation take their lists from it. The Python module's
// kolvat.units uses the same factors and the same operations.

#include <optional>
#include <span>
#include <string_view>

namespace kolvat {

struct Unit {
  std::string_view name;
  double factor;  // a rain unit: how many make 1 m/s; a time unit: how many s it is
};

// m/s, cm/h, mm/h, mm/d, in/h; s, min, h, d.
std::span<const Unit> rain_units();
std::span<const Unit> time_units();

// The unit of that name, or nothing.
std::optional<Unit> find_unit(std::span<const Unit> units, std::string_view name);

inline double rain_in_si(double value, Unit unit) {
  return value / unit.factor;
}
inline double time_in_si(double value, Unit unit) {
  return value * unit.factor;
}

}  // namespace kolvat
