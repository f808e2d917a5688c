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

// A number of an id as it was typed: its value in the unit it was given in,
// that unit's name when it is not the SI one (m, m/s, s), else empty.
struct IdNumber {
  double value;
  std::string_view unit;
};

// Significant digits an id keeps of a typed number, as %g does.
inline constexpr int id_digits = 6;

// Appends the number as an id shows it, short and readable: the value
// rounded to id_digits significant digits, in its shortest form without
// '+', then the unit without its '/' (2 mm/h is 2mmh, 6 h is 6h, 1/3 m is
// 0.333333). Two values alike in those digits show alike: a client that
// makes ids so refuses a product in which two collide.
void append_id_number(std::string& out, IdNumber number);

// The id of the run of a product: the soil's name made safe, then each
// number as an id shows it, after w, r and t: loam_w1.5_r5e-06 in SI,
// loam_w1.5_r2mmh_t6h for rains and times typed in mm/h and h.
std::string run_id(std::string_view soil_name, IdNumber wtd, IdNumber rain,
                   std::optional<IdNumber> setim);
// The same of numbers in SI units, each in its shortest form, whole.
std::string run_id(std::string_view soil_name, double wtd, double rain,
                   std::optional<double> setim);

}  // namespace kolvat
