#pragma once
// The kolvat executable as a library call: arguments in, the report on
// standard output, diagnostics on standard error, the exit status out.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/exit_status.hpp"
#include "run/input_finding.hpp"
#include "run/run_events.hpp"

namespace kolvat {

// The line on standard error for an argument the input checks refuse,
// "kolvat: severe (2): refused argument, rain = -5e-06 m/s: ...", and for
// a finding of the soil or the water table, "kolvat: warning: ...".
std::string refused_argument_line(const InputFinding& finding);
std::string warning_line(const InputFinding& finding);

// The warning lines of a run's findings as kolvat writes them, one for each
// finding in its order, the rain's plausibility among them: kolvat runs the
// m/s it is given, and says so when the number looks typed in another unit.
std::vector<std::string> warning_lines(std::span<const InputFinding> findings);

// Runs kolvat once with the given arguments (program name excluded) and
// returns the exit status. The parameter file is read from the working
// directory; the report goes to `out`, which is closed at the end, a read
// or write diagnostic to `err`, and the pause reads `in`. The first failure
// is the one reported: one line on `err`, and its number as the status.
// Arguments that the input checks refuse end kolvat before the run, with a
// line on `err` for each and refused_input_status; what the checks find in
// the soil and the water table is a warning line on `err`, and the report
// and status are the run's.
int run_kolvat(std::span<const std::string_view> args, std::FILE* out = stdout,
               std::FILE* in = stdin, std::FILE* err = stderr);

// Gives each closed standard descriptor (0, 1, 2) a stand-in that can be
// neither read nor written, so that no file the run opens takes its number:
// a write to a closed standard output then fails as a write error.
void guard_standard_descriptors();

}  // namespace kolvat
