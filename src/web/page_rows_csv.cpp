/*
 * Writes the run's row lines straight after the header, in one string.
 */
#include "web/page_rows_csv.hpp"

#include "sweep/result_csv_line.hpp"

namespace kolvat::web {

std::string rows_csv(const RunResult& run) {
  std::string out = rows_csv_header();
  append_rows_csv_lines(out, run);
  return out;
}

}  // namespace kolvat::web
