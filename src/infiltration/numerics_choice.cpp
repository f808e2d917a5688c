/*
 * Maps the numerics choice to and from its exact, case-sensitive name, and words the refusal of a
 * tolerance.
 */
#include "infiltration/numerics_choice.hpp"

#include <charconv>

namespace kolvat {

std::string_view numerics_name(Numerics numerics) {
  return numerics == Numerics::converged ? "converged" : "fixed";
}

std::optional<Numerics> numerics_named(std::string_view name) {
  if (name == "fixed") return Numerics::fixed;
  if (name == "converged") return Numerics::converged;
  return std::nullopt;
}

std::optional<std::string> tolerance_error(double tolerance) {
  // NaN fails both comparisons, so it gets the message too.
  if (tolerance >= min_tolerance && tolerance <= max_tolerance) return std::nullopt;
  char text[32];
  // Shortest text that reads back as the same double, at most 24 characters; no null is written,
  // so `end` bounds it.
  const auto end = std::to_chars(text, text + sizeof text, tolerance).ptr;
  return "the tolerance " + std::string(text, end) +
         " is outside [1e-14, 1e-3]: a converged run is solved to a relative tolerance from "
         "1e-14 to 1e-3";
}

}  // namespace kolvat
