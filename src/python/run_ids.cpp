#include "python/run_ids.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace kolvat::python {

namespace {

bool is_id_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// The shortest form that reads back to the same double, without '+'
// (ids allow no '+').
void append_id_number(std::string& out, double value) {
  std::array<char, 32> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  std::copy_if(text.data(), end, std::back_inserter(out), [](char c) { return c != '+'; });
}

}  // namespace

std::string id_soil_name(std::string_view name) {
  std::string id(name);
  std::replace_if(
      id.begin(), id.end(), [](char c) { return !is_id_character(c); }, '_');
  return id;
}

std::string run_id(std::string_view soil_name, double wtd, double rain,
                   std::optional<double> setim) {
  std::string id = id_soil_name(soil_name);
  id += "_w";
  append_id_number(id, wtd);
  id += "_r";
  append_id_number(id, rain);
  if (setim) {
    id += "_t";
    append_id_number(id, *setim);
  }
  return id;
}

}  // namespace kolvat::python
