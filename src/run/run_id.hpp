#pragma once
// The ids of runs in a sweep, as the batch tool and the Python module name
// them: made of A-Z a-z 0-9 . _ - only.

#include <string>
#include <string_view>

namespace kolvat {

bool is_id_character(char c);

// `name` with every character that an id does not allow made '_'.
std::string id_safe_name(std::string_view name);

// Appends `value` as an id shows it: the shortest form that reads back to
// the same double, without '+'.
void append_id_number(std::string& out, double value);

}  // namespace kolvat
