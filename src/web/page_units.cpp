/*
 * Keeps the page's own unit tables and finds a unit in two steps, first the list for the kind,
 * then the name within it. A miss at either step gives an empty result before the text is looked
 * at. The spans stay valid because they view constants that live as long as the program.
 */
#include "web/page_units.hpp"

#include <array>

namespace kolvat::web {

namespace {
// The factor counts units per m/s, while the last two numbers are the ratio to SI: 36 cm/h is 36 *
// 1 / 360000 = 0.0001 m/s.
constexpr std::array<Unit, 3> conductivities = {{
    {"m/s", 1.0, 1, 1},
    {"cm/h", 360'000.0, 1, 360'000},
    {"cm/d", 8'640'000.0, 1, 8'640'000},
}};
constexpr std::array<Unit, 2> inverse_lengths = {{
    {"1/m", 1.0, 1, 1},
    {"1/cm", 100.0, 100, 1},
}};
constexpr std::array<Unit, 3> depths = {{
    {"m", 1.0, 1, 1},
    {"cm", 0.01, 1, 100},
    {"mm", 0.001, 1, 1000},
}};
}  // namespace

std::span<const Unit> conductivity_units() {
  return conductivities;
}

std::span<const Unit> inverse_length_units() {
  return inverse_lengths;
}

std::span<const Unit> depth_units() {
  return depths;
}

std::optional<std::span<const Unit>> units_of_kind(std::string_view kind) {
  if (kind == "rain") return rain_units();
  if (kind == "time") return time_units();
  if (kind == "conductivity") return conductivity_units();
  if (kind == "inverse_length") return inverse_length_units();
  if (kind == "depth") return depth_units();
  return std::nullopt;
}

std::optional<double> typed_in_si_of_kind(std::string_view text, std::string_view kind,
                                          std::string_view unit) {
  const auto units = units_of_kind(kind);
  if (!units) return std::nullopt;
  const std::optional<Unit> found = find_unit(*units, unit);
  if (!found) return std::nullopt;
  return typed_in_si(text, *found);
}

}  // namespace kolvat::web
