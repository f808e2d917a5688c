#pragma once
// Text that a user typed or a file held, as every diagnostic shows it:
// printable ASCII as it is, every other byte (a NUL, an escape sequence, a
// line end, a byte of UTF-8) and the backslash itself as \xNN, so that
// nothing shown can cut a message short or reach a terminal as control.

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvat {

inline constexpr std::size_t show_all = std::string_view::npos;

// The first `most` bytes of `text`, escaped, with "..." when it is longer.
std::string shown_text(std::string_view text, std::size_t most = show_all);

// Appends shown_text(text, most) to `out`.
void append_shown_text(std::string& out, std::string_view text, std::size_t most = show_all);

// A file name as a diagnostic shows it: the same escaping, but a backslash
// (the Windows separator) kept as it is, so that C:\soils\loam reads as
// the user typed it.
std::string shown_file_name(std::string_view path);
void append_shown_file_name(std::string& out, std::string_view path);

}  // namespace kolvat
