#pragma once
// The printed report of a run, split into its records and parsed rows, and
// the expected texts of its records.

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "textio/fixed_fields.hpp"
#include "textio/free_form_writer.hpp"
#include "textio/record_sink.hpp"

namespace kolvat::testing {

inline constexpr std::string_view table_header = "     time(h)      F(cm)       f(cm/h)      z(cm)";

struct TableRow {
  std::string text;
  std::array<double, 4> values;  // time (h), F (cm), f (cm/h), z (cm)
};

struct Report {
  std::vector<std::string> records;  // every record, without its line end
  std::vector<std::string> summary;  // the records before the table header
  std::vector<TableRow> rows;        // the records after the dash line
  bool ends_with_line_end = false;
};

inline Report parse_report(const std::string& out) {
  Report report;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find(line_end, start);
    if (end == std::string::npos) {
      report.records.push_back(out.substr(start));
      break;
    }
    report.records.push_back(out.substr(start, end - start));
    start = end + line_end.size();
  }
  report.ends_with_line_end =
      out.size() >= line_end.size() &&
      out.compare(out.size() - line_end.size(), line_end.size(), line_end) == 0;
  bool in_table = false;
  for (std::size_t i = 0; i < report.records.size(); ++i) {
    const std::string& record = report.records[i];
    if (!in_table && record == table_header) {
      in_table = true;
      ++i;  // the dash line
      continue;
    }
    if (!in_table) {
      report.summary.push_back(record);
      continue;
    }
    TableRow row{record, {}};
    for (std::size_t k = 0; k < 4 && 12 * k < record.size(); ++k) {
      row.values[k] = std::strtod(record.substr(12 * k, 12).c_str(), nullptr);
    }
    report.rows.push_back(row);
  }
  return report;
}

// A free-form record of a text and reals, as the program writes it.
inline std::string free_form(std::string_view text, std::initializer_list<double> reals = {}) {
  std::string record = " ";
  record += text;
  for (double x : reals) record += free_form_real(x);
  return record;
}

// A table row of four reals in F12.4 fields.
inline std::string table_row(double t, double F, double f, double z) {
  return fixed_field(t / 3600.0, 12, 4) + fixed_field(F * 100.0, 12, 4) +
         fixed_field(f * 360000.0, 12, 4) + fixed_field(z * 100.0, 12, 4);
}

// The value a summary record shows in its real field k (0 or 1).
inline double summary_value(const std::string& record, std::size_t text_length, int k) {
  return std::strtod(record.substr(1 + text_length + 24 * k, 24).c_str(), nullptr);
}

}  // namespace kolvat::testing
