#pragma once
// Stop and pause: the two console actions that end or suspend a run.

#include <string_view>

#include "textio/console.hpp"

namespace kolvat {

// Flushes the console and ends the run with exit status 0 (throws RunEnd{0}).
[[noreturn]] void stop(Console& console);

// Shows `message` and waits for the user; returns to go on, or ends the run
// as stop() does.
//
// Unix build: the message, then "PAUSE prompt> ". With standard input not a
// terminal or a socket, a hint to send signal 15 follows and the pause waits
// for that signal, then goes on. Otherwise it reads one answer: an empty one
// or a leading part of CONTINUE (any case, blanks trimmed) goes on; anything
// else, or the end of input, ends the run.
// Windows build: the message, then read lines until an empty one, showing
// the message again after each other line; the end of input ends the run.
// A capturing console records the message and the prompt, counts the pause
// and goes on.
void pause(Console& console, std::string_view message);

}  // namespace kolvat
