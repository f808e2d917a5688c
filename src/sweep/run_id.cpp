/*
 * Builds run ids from a soil name and numbers, keeping to characters that is_id_character allows.
 * Both run_id overloads share id_of, which lays out the parts and leaves the form of a number to
 * the function passed in: SI doubles go in whole, typed numbers are rounded first and carry their
 * unit.
 */
#include "sweep/run_id.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "textio/shortest_number.hpp"

namespace kolvat {

bool is_id_character(char c) {
  // Plain ranges keep the answer independent of the locale and defined for negative char values.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

std::string id_safe_name(std::string_view name) {
  std::string id(name);
  // This works byte by byte, so a two-byte UTF-8 letter becomes "__", and "a b" and "a_b" give the
  // same id.
  std::replace_if(
      id.begin(), id.end(), [](char c) { return !is_id_character(c); }, '_');
  return id;
}

void append_id_number(std::string& out, double value) {
  const std::size_t start = out.size();
  append_shortest(out, value);
  // Only the part just appended is searched; 1e+20 becomes 1e20.
  out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '+'),
            out.end());
}

namespace {

// The double nearest `value` rounded to id_digits significant digits, as
// %.6g rounds it (std::to_chars: exact, whatever the locale).
double rounded_for_id(double value) {
  if (!std::isfinite(value) || value == 0.0) return value;
  char text[32];
  // The precision counts digits after the point, hence one less: 1/3 becomes 3.33333e-01.
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, id_digits - 1)
          .ptr;
  double rounded = value;
  std::from_chars(text, end, rounded);
  return rounded;
}

}  // namespace

void append_id_number(std::string& out, IdNumber number) {
  append_id_number(out, rounded_for_id(number.value));
  for (const char c : number.unit) {
    if (c != '/') out += is_id_character(c) ? c : '_';
  }
}

namespace {

// The id of a product's run, each number appended by `append`.
template <class Number, class Append>
std::string id_of(std::string_view soil_name, const Number& wtd, const Number& rain,
                  const std::optional<Number>& setim, Append append) {
  std::string id = id_safe_name(soil_name);
  id += "_w";
  append(id, wtd);
  id += "_r";
  append(id, rain);
  if (setim) {
    id += "_t";
    append(id, *setim);
  }
  return id;
}

}  // namespace

std::string run_id(std::string_view soil_name, IdNumber wtd, IdNumber rain,
                   std::optional<IdNumber> setim) {
  return id_of(soil_name, wtd, rain, setim,
               [](std::string& out, IdNumber n) { append_id_number(out, n); });
}

std::string run_id(std::string_view soil_name, double wtd, double rain,
                   std::optional<double> setim) {
  return id_of(soil_name, wtd, rain, setim,
               [](std::string& out, double n) { append_id_number(out, n); });
}

}  // namespace kolvat
