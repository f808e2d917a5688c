#pragma once
// Text rules shared by the runner and the comparison: the kill hint of a
// pause, process ids in it, and line ends.

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvat::golden {

// The start of the line a pause writes when it waits for signal 15; the
// process id and "'" plus a line feed follow it.
inline constexpr std::string_view kill_hint = "To continue from background, execute 'kill -15 ";
inline constexpr std::string_view pause_prompt = "PAUSE prompt> ";

// The number of complete kill hints (up to their line feed) in `out`.
std::size_t count_kill_hints(std::string_view out);

// The number of times `text` occurs in `out`.
std::size_t count_occurrences(std::string_view out, std::string_view text);

// `out` with the process id of every kill hint replaced by "PID".
std::string with_pid_placeholder(std::string_view out);

// `text` with every line feed preceded by a carriage return.
std::string with_crlf(std::string_view text);

// Where `actual` first departs from `expected`: the line number and both
// versions of that line, escaped; empty when the two are equal.
std::string describe_difference(std::string_view actual, std::string_view expected);

// The first line of `text`, without its line end.
std::string first_line(std::string_view text);

}  // namespace kolvat::golden
