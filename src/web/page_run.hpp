#pragma once
// One run for the page in the browser: the text of a parameter file and the
// run's numbers in; the report, byte for byte what `kolvat WTD rain [setim]`
// prints in a folder holding that file, and the run's values out. The
// sweep layer's one run in memory, as the Python module makes it.

#include <optional>
#include <string>

#include "infiltration/numerics_choice.hpp"
#include "sweep/run_result.hpp"

namespace kolvat::web {

struct PageRunInput {
  std::string parameter_text;     // the bytes of a kolvat.iso
  double wtd = 0.0;               // m
  double rain = 0.0;              // m/s
  std::optional<double> setim;    // s: the one time of a single-time run
  NumericsOptions numerics = {};  // the fixed rule of kolvat's report unless asked
};

// Status, milestones, parameter warnings, rows (SI units), why the run
// ended early, and the report. A page never waits: a missing bracket ends
// the run (status no_bracket), its message and prompt in the report as the
// console shows them.
RunResult run_for_page(const PageRunInput& input);

}  // namespace kolvat::web
