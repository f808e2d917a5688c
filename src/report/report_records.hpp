#pragma once
// The fixed-layout records of the report and the usage text, each a plain
// function of its values: the texts, blanks and number fields its layout
// puts in a line, built into `record` (cleared first) without a line end.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kolvat::records {

// " Water table depth at (m):" and the depth as F6.3.
void water_table(std::string& record, double wtd);

// 5X "time(h)" 6X "F(cm)" 7X "f(cm/h)" 6X "z(cm)", and 54 dashes below it.
void table_header(std::string& record);
void dash_line(std::string& record);

// A row of the table: the four values as F12.4 each, in the report's units
// (h, cm, cm/h, cm).
void table_row(std::string& record, double time_h, double F_cm, double f_cm_h, double z_cm);

// 2X "ERROR: The solution did not converge: iter=" I4 "; error=" F8.4.
void nonconvergence(std::string& record, std::int32_t iterations, double step);

// Records 2 to 10 of the usage text.
std::span<const std::string_view> usage();

}  // namespace kolvat::records
