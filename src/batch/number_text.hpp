#pragma once
// Numbers in the batch outputs: the shortest text that reads back to the
// same double, whatever the locale.

#include <string>

namespace kolvat::batch {

// Appends the shortest round-trip form of `value` (std::to_chars).
void append_number(std::string& out, double value);

}  // namespace kolvat::batch
