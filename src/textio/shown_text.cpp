#include "textio/shown_text.hpp"

namespace kolvat {

void append_shown_text(std::string& out, std::string_view text, std::size_t most) {
  constexpr char hex[] = "0123456789ABCDEF";
  for (const char ch : text.substr(0, most)) {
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
}

std::string shown_text(std::string_view text, std::size_t most) {
  std::string out;
  append_shown_text(out, text, most);
  return out;
}

}  // namespace kolvat
