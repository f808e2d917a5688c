#pragma once
// A real in the shortest form that reads back to the same double, as the
// batch files and run messages write it, whatever the locale.

#include <string>

namespace kolvat {

// Appends the shortest round-trip form of `value` (std::to_chars).
void append_shortest(std::string& out, double value);

}  // namespace kolvat
