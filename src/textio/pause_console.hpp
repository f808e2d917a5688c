#pragma once
// The pause on a real console, one implementation per build:
// pause_posix.cpp (Unix) and pause_windows.cpp (Windows).

#include <string_view>

#include "textio/console.hpp"

namespace kolvat {

void pause_on_console(Console& console, std::string_view message);

}  // namespace kolvat
