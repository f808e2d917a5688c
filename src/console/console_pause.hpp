#pragma once
// The pause on a real console, one implementation per build:
// pause_posix.cpp (Unix) and pause_windows.cpp (Windows).

#include <cstdio>
#include <string_view>

#include "report/answered_pause.hpp"
#include "textio/record_sink.hpp"

namespace kolvat {

// Shows `message` on `out` and waits for the user at `in`; true to go on,
// false to end the run.
//
// Unix build: the message, then "PAUSE prompt> ". With standard input not a
// terminal or a socket, a hint to send signal 15 follows and the pause waits
// for that signal, then goes on. Otherwise it reads one answer: an empty one
// or a leading part of CONTINUE (any case, blanks trimmed) goes on; anything
// else, or the end of input, ends the run.
// Windows build: the message, then read lines until an empty one, showing
// the message again after each other line; the end of input ends the run.
bool pause_at_console(RecordSink& out, std::FILE* in, std::string_view message);

}  // namespace kolvat
