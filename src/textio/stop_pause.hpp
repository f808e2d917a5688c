#pragma once
// Stop and pause: the two console actions that end or suspend a run.

#include <string_view>

#include "textio/console.hpp"

namespace kolvat {

// Flushes the console and ends the run with exit status 0 (throws RunEnd{0}).
[[noreturn]] void stop(Console& console);

// Shows `message` and waits for the user; returns to go on, or ends the run
// as stop() does. See the pause rules of the build (Unix or Windows).
void pause(Console& console, std::string_view message);

}  // namespace kolvat
