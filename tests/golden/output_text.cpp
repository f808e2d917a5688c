/*
 * Works on captured program output held as plain strings, with no state kept between calls. One
 * group searches for fixed phrases and counts or rewrites what follows them; another adds or
 * strips line ends. The comparison finds the first differing byte, turns it into a line start and
 * number, and shows that line from both texts in escaped form.
 */
#include "output_text.hpp"

namespace kolvat::golden {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The line of `text` that starts at `at`, with its line end, escaped so
// that blanks at its end and control characters show.
std::string shown_line(std::string_view text, std::size_t at) {
  if (at >= text.size()) return "(end of output)";
  const std::size_t end = text.find('\n', at);
  // Without the npos case, an unterminated line at offset 0 would get length npos + 1, which wraps
  // to 0, and show as empty.
  const std::string_view line =
      text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at + 1);
  std::string shown = "[";
  for (const char c : line) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      shown +=
          "\\x" + std::string(1, "0123456789abcdef"[(c >> 4) & 0xF]) + "0123456789abcdef"[c & 0xF];
    } else {
      shown += c;
    }
  }
  return shown + "]";
}

}  // namespace

std::string describe_difference(std::string_view actual, std::string_view expected) {
  if (actual == expected) return "";
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Searching from at - 1 keeps a difference on a line feed in the line it ends. With no earlier
  // line feed, npos + 1 wraps to 0. The start fits both texts, as they agree before `at`.
  const std::size_t line_start = at == 0 ? 0 : actual.rfind('\n', at - 1) + 1;
  const std::size_t line = 1 + count_occurrences(actual.substr(0, line_start), "\n");
  return "standard output differs from line " + std::to_string(line) + " on (byte " +
         std::to_string(at) + "); " + std::to_string(actual.size()) + " bytes, expected " +
         std::to_string(expected.size()) + "\n  actual:   " + shown_line(actual, line_start) +
         "\n  expected: " + shown_line(expected, line_start);
}

std::size_t count_occurrences(std::string_view out, std::string_view text) {
  std::size_t count = 0;
  // Matches don't overlap: "aa" occurs twice in "aaaa". `text` must not be empty, or `at` would
  // never advance.
  for (std::size_t at = out.find(text); at != std::string_view::npos;
       at = out.find(text, at + text.size())) {
    ++count;
  }
  return count;
}

std::size_t count_kill_hints(std::string_view out) {
  std::size_t count = 0;
  for (std::size_t at = out.find(kill_hint); at != std::string_view::npos;
       at = out.find(kill_hint, at + kill_hint.size())) {
    std::size_t end = at + kill_hint.size();
    while (end < out.size() && is_digit(out[end])) ++end;
    // A hint still arriving in growing output counts only once its line feed is there.
    if (out.substr(end, 2) == "'\n") ++count;
  }
  return count;
}

std::string with_pid_placeholder(std::string_view out) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = out.find(kill_hint); at != std::string_view::npos;
       at = out.find(kill_hint, from)) {
    std::size_t digits = at + kill_hint.size();
    result.append(out.substr(from, digits - from));
    std::size_t end = digits;
    while (end < out.size() && is_digit(out[end])) ++end;
    // Without digits nothing is inserted, so a cut-off hint stays as it was.
    if (end > digits) result += "PID";
    from = end;
  }
  result.append(out.substr(from));
  return result;
}

std::string with_crlf(std::string_view text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    // An existing "\r\n" becomes "\r\r\n".
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

std::string first_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

}  // namespace kolvat::golden
