/*
 * Turns arbitrary bytes into printable ASCII for messages; quoted values and paths go through the
 * same escaping loop and differ only in limit and quotes.
 */
#include "batch/shown_text.hpp"

namespace kolvat::batch {

std::string shown(std::string_view text, std::size_t most) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text.substr(0, most)) {
    // Unsigned, so that the shift gives a valid index: 0xE9 yields 14 and 9, written \xE9.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  if (text.size() > most) out += "...";
  return out;
}

std::string in_quotes(std::string_view text, std::size_t most) {
  std::string out = "'";
  out += shown(text, most);
  out += '\'';
  return out;
}

std::string shown_path(std::string_view path) {
  return shown(path, 4096);
}

}  // namespace kolvat::batch
