/*
 * Cuts and escapes text for messages by handing it to textio's functions.
 */
#include "batch/shown_text.hpp"

#include "textio/shown_text.hpp"

namespace kolvat::batch {

std::string shown(std::string_view text, std::size_t most) {
  return shown_text(text, most);
}

std::string in_quotes(std::string_view text, std::size_t most) {
  std::string out = "'";
  append_shown_text(out, text, most);
  out += '\'';
  return out;
}

// The cut comes before the escaping, so 4096 counts bytes of the path itself.
std::string shown_path(std::string_view path) {
  return shown_file_name(path.substr(0, 4096)) + (path.size() > 4096 ? "..." : "");
}

}  // namespace kolvat::batch
