#pragma once
// Rain and times in the units people type, converted to the SI units of the
// engine and the files (m/s, s): a typed text to the double nearest its
// exact value in SI (typed_in_si, one rounding: 0.3 mm/h is the double
// nearest 0.3 / 3.6e6), a double by the report's factors (a rate divided by
// its factor, a time multiplied by its: 18 mm/h is 18 / 3.6e6 m/s, the
// double nearest 5e-6, and 2 h is 7200 s). Every unit is listed
// here once: the batch tool's options, the Python module and the
// documentation take their lists from it. The Python module's
// kolvat.units uses the same factors and the same operations.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kolvat {

struct Unit {
  std::string_view name;
  double factor;  // a rain unit: how many make 1 m/s; a time unit: how many s it is
  // One of the unit in SI, exactly: multiply / divide m/s or s (an inch an
  // hour is 254 / 36000000 m/s), for typed_in_si's single rounding.
  std::uint32_t si_multiply = 1;
  std::uint32_t si_divide = 1;
};

// m/s, cm/h, mm/h, mm/d, in/h; s, min, h, d.
std::span<const Unit> rain_units();
std::span<const Unit> time_units();

// The unit of that name, or nothing.
std::optional<Unit> find_unit(std::span<const Unit> units, std::string_view name);

// A value typed as `text` (one number, as the command line reads it) in
// `unit`, in SI: the double nearest the typed decimal's exact value in SI,
// rounded once, so that 0.3 mm/h is 8.333333333333334e-08 m/s in every
// client (the batch tool's grid, Python, the page); nothing when the text
// is not one number.
std::optional<double> typed_in_si(std::string_view text, Unit unit);
// The same, `read` the number the command line's reader read from `text`:
// typed_in_si where it reads the same number, else `convert` of `read`.
double typed_in_si(std::string_view text, double read, Unit unit, double (*convert)(double, Unit));

inline double rain_in_si(double value, Unit unit) {
  return value / unit.factor;
}
inline double time_in_si(double value, Unit unit) {
  return value * unit.factor;
}

}  // namespace kolvat
