#pragma once
// The answer to a pause on a Unix terminal.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kolvat {

// The longest answer read; the rest of a longer line stays unread.
inline constexpr std::size_t pause_answer_limit = 79;

// Reads one answer from `in`: up to the limit, ending at a line feed or a NUL
// (neither is kept). Nothing, at the end of input.
std::optional<std::string> read_pause_answer(std::FILE* in);

// Whether the answer lets the run go on: once upper-cased and trimmed of
// blanks, it is empty or a leading part of CONTINUE.
bool answer_goes_on(std::string_view answer);

}  // namespace kolvat
