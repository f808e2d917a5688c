#pragma once
// The ids of runs in a sweep, as the batch tool and the Python module name
// them: made of A-Z a-z 0-9 . _ - only, SOIL_wWTD_rRAIN[_tSETIM] for the runs
// of a product.

#include <optional>
#include <string>
#include <string_view>

namespace kolvat {

bool is_id_character(char c);

// `name` with every character that an id does not allow made '_'.
std::string id_safe_name(std::string_view name);

// Appends `value` as an id shows it: the shortest form that reads back to
// the same double, without '+'.
void append_id_number(std::string& out, double value);

// The id of the run of a product: the soil's name made safe, then each
// number as an id shows it, after w, r and t.
std::string run_id(std::string_view soil_name, double wtd, double rain,
                   std::optional<double> setim);

}  // namespace kolvat
