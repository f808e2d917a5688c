#pragma once
// The command line `kolvat WTD rain (setim)`: the usage text and the
// conversion of the arguments into numbers.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "driver/driver_values.hpp"
#include "driver/model_state.hpp"
#include "textio/console.hpp"

namespace kolvat {

// True when the argument count (program name excluded) selects a run.
bool is_run_argument_count(std::size_t count);

// The eleven records of the usage text.
void write_usage(Console& console);

// The record the arguments are read back from: one leading blank, then each
// argument whole, one blank between consecutive arguments.
std::string joined_argument_record(std::span<const std::string_view> args);

// Reads the two or three arguments as reals into the command-line WTD, `rain`
// and `setim`, and sets the mode. A word that is not a number, or too few
// values, ends the run with the reader's diagnostic, written to `diagnostics`
// (null: nowhere).
void convert_arguments(std::span<const std::string_view> args, ModelState& state,
                       DriverValues& driver, std::FILE* diagnostics = stderr);

}  // namespace kolvat
