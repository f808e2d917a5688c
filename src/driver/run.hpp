#pragma once
// The run sequence: floating-point mode, command line, parameter file,
// milestones and summary, solution rows.

#include <span>
#include <string_view>

#include "textio/console.hpp"

namespace kolvat {

// Runs kolvat once with the given arguments (program name excluded) and
// returns the exit status. The parameter file is read from the working
// directory; records go to `console`, read diagnostics to standard error.
int run_kolvat(std::span<const std::string_view> args, Console& console);

}  // namespace kolvat
