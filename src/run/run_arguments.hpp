#pragma once
// The three numbers of a run, `kolvat WTD rain (setim)`, and their reading
// from the argument texts.

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "textio/read_error.hpp"

namespace kolvat {

struct RunArguments {
  double wtd = 0.0;             // m, depth of the water table as given
  double rain = 0.0;            // m/s, rainfall intensity; 0: ponded from the start
  std::optional<double> setim;  // s: the one time of a single-time run

  bool is_single_time() const { return setim.has_value(); }
  // The depth the parameter file takes: a single-time run takes the magnitude.
  double parameter_file_wtd() const { return is_single_time() ? std::abs(wtd) : wtd; }
};

// The numbers as a run's arithmetic takes them: a subnormal number becomes
// a zero of its sign. The run's floating-point mode reads subnormal operands
// as zero where the processor can (x86 but for 32-bit Windows, ARM);
// WebAssembly and 32-bit Windows cannot, so the run reads its numbers so on
// every build, and a subnormal rain gives the same bytes everywhere.
double subnormal_as_zero(double x);
RunArguments with_subnormals_as_zero(RunArguments arguments);

// True when the argument count (program name excluded) selects a run.
bool is_run_argument_count(std::size_t count);

// The record the arguments are read back from: one leading blank, then each
// argument whole, one blank between consecutive arguments.
std::string joined_argument_record(std::span<const std::string_view> texts);

// Reads the two or three argument texts as reals with the free-form reader,
// as one record. A word that is not a number, or too few values, gives the
// reader's error (unit 1, file "command line"), which names the argument
// and its text.
[[nodiscard]] std::variant<RunArguments, ReadError> read_arguments(
    std::span<const std::string_view> texts);

}  // namespace kolvat
