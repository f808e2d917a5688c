/*
 * Builds run ids from a soil name and the run's numbers, keeping to characters that
 * is_id_character accepts.
 */
#include "sweep/run_id.hpp"

#include <algorithm>

#include "textio/shortest_number.hpp"

namespace kolvat {

bool is_id_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

std::string id_safe_name(std::string_view name) {
  std::string id(name);
  // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores, and different names
  // can give the same id.
  std::replace_if(
      id.begin(), id.end(), [](char c) { return !is_id_character(c); }, '_');
  return id;
}

void append_id_number(std::string& out, double value) {
  const std::size_t start = out.size();
  append_shortest(out, value);
  // Only the text just appended is searched: 1e+20 becomes 1e20, while a minus sign stays.
  out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '+'),
            out.end());
}

std::string run_id(std::string_view soil_name, double wtd, double rain,
                   std::optional<double> setim) {
  std::string id = id_safe_name(soil_name);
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

}  // namespace kolvat
