#include "batch/result_csv.hpp"

#include "batch/csv_text.hpp"
#include "report/kolvat_console.hpp"
#include "textio/shortest_number.hpp"

namespace kolvat::batch {

void append_run_line(std::string& out, const RunResult& result) {
  out += result.id;  // ids never need quoting
  out += ',';
  out += run_status_name(result.outcome.status());
  out += ',';
  out += std::to_string(exit_status(result.outcome));
  out += ',';
  append_csv_field(out, outcome_message(result.outcome));
  if (result.milestones) {
    const Milestones& m = *result.milestones;
    for (const double value : {m.tp, m.to, m.zsat, m.tw, m.cumfw}) {
      out += ',';
      append_shortest(out, value);
    }
  } else {
    out += ",,,,,";
  }
  out += ',';
  std::string warnings;
  for (const std::string& warning : result.warnings) {
    if (!warnings.empty()) warnings += "; ";
    warnings += warning;
  }
  append_csv_field(out, warnings);
  out += '\n';
}

void append_row_lines(std::string& out, const RunResult& result) {
  for (const SolutionRow& row : result.rows) {
    out += result.id;
    out += ',';
    out += std::to_string(row.row);
    out += ',';
    out += static_cast<char>(row.phase);
    for (const double value : {row.time, row.F, row.f, row.z}) {
      out += ',';
      append_shortest(out, value);
    }
    out += '\n';
  }
}

}  // namespace kolvat::batch
