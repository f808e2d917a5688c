/*
 * Builds the report's fixed lines as plain strings in a buffer the caller owns, and leaves the
 * writing to the caller. Each builder first replaces or clears what the buffer held, so one buffer
 * can serve record after record.
 */
#include "report/report_records.hpp"

#include <array>

#include "textio/fixed_fields.hpp"

namespace kolvat::records {

namespace {

constexpr std::array<std::string_view, 9> usage_records = {
    "Name:    kolvat",
    "         (Calculate soil infiltration under shallow water table conditions",
    "         using Salvucci/Chu algorithm)",
    "Usage:   kolvat WTD rain (setim)",
    "Options: WTD: water table depth (m)",
    "         rain: rainfall intensity (m/s), if 0 initial ponding",
    "         setim: if present, time (s) to print solution",
    "Version: 1.0 for Unix -Jun. 2017",
    "Credits: the kolvat developers",
};

}  // namespace

void water_table(std::string& record, double wtd) {
  record = " Water table depth at (m):";
  append_fixed_field(record, wtd, 6, 3);
}

void table_header(std::string& record) {
  record = "     time(h)      F(cm)       f(cm/h)      z(cm)";
}

void dash_line(std::string& record) {
  record.assign(54, '-');
}

// Four fields of 12 columns give 48 characters, which keeps the values under the 48-character
// header.
void table_row(std::string& record, double time_h, double F_cm, double f_cm_h, double z_cm) {
  record.clear();
  for (const double value : {time_h, F_cm, f_cm_h, z_cm}) append_fixed_field(record, value, 12, 4);
}

// The step is printed with the sign it has; ReportWriter passes its absolute value.
void nonconvergence(std::string& record, std::int32_t iterations, double step) {
  record = "  ERROR: The solution did not converge: iter=";
  append_integer_field(record, iterations, 4);
  record += "; error=";
  append_fixed_field(record, step, 8, 4);
}

// The span views a static array, so it stays valid after the call.
std::span<const std::string_view> usage() {
  return usage_records;
}

}  // namespace kolvat::records
