/*
 * Both public pairs end in append_escaped, which adds to what `out` already holds; only file names
 * keep their backslashes.
 */
#include "textio/shown_text.hpp"

namespace kolvat {

namespace {

void append_escaped(std::string& out, std::string_view text, std::size_t most,
                    bool keep_backslash) {
  constexpr char hex[] = "0123456789ABCDEF";
  for (const char ch : text.substr(0, most)) {
    // Unsigned, since a negative char would index `hex` out of range below: 0xC3 gives digits 12
    // and 3, \xC3.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7F && (byte != '\\' || keep_backslash)) {
      out += ch;
    } else {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  // `most` counts bytes before escaping, so the output can be longer; with show_all this is never
  // true.
  if (text.size() > most) out += "...";
}

}  // namespace

void append_shown_text(std::string& out, std::string_view text, std::size_t most) {
  append_escaped(out, text, most, false);
}

void append_shown_file_name(std::string& out, std::string_view path) {
  append_escaped(out, path, show_all, true);
}

std::string shown_file_name(std::string_view path) {
  std::string out;
  append_shown_file_name(out, path);
  return out;
}

std::string shown_text(std::string_view text, std::size_t most) {
  std::string out;
  append_shown_text(out, text, most);
  return out;
}

}  // namespace kolvat
