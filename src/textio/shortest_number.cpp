#include "textio/shortest_number.hpp"

#include <array>
#include <charconv>

namespace kolvat {

void append_shortest(std::string& out, double value) {
  std::array<char, 32> text;  // the longest shortest form is 24 characters
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  out.append(text.data(), end);
}

}  // namespace kolvat
