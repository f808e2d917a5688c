#pragma once
// One run for the page in the browser: the text of a parameter file and the
// run's numbers in; the report, byte for byte what `kolvat WTD rain [setim]`
// prints in a folder holding that file, and the run's values out. A client
// of the run layer's entry point, as the console and the Python module are.

#include <optional>
#include <string>

#include "run/run_record.hpp"

namespace kolvat::web {

struct PageRunInput {
  std::string parameter_text;   // the bytes of a kolvat.iso
  double wtd = 0.0;             // m
  double rain = 0.0;            // m/s
  std::optional<double> setim;  // s: the one time of a single-time run
};

struct PageRun {
  // Status, milestones, parameter warnings, rows (SI units), and why the
  // run ended early. A missing bracket ends it (status no_bracket).
  RunRecord record;
  std::string report;
};

PageRun run_for_page(const PageRunInput& input);

}  // namespace kolvat::web
