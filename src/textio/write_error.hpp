#pragma once
// A write that failed, as a value: the unit and file written to and the
// system's reason. Its diagnostic is one line in the form of the read
// diagnostics, e.g.
//
//   kolvat: severe (38): error during write, unit 6, file stdout: No space left on device

#include <string>

namespace kolvat {

// The number a write diagnostic shows, the twin of 39 for reads.
inline constexpr int write_diagnostic_number = 38;

struct WriteError {
  int unit;
  std::string file;
  int system_error;  // errno, 0 when the system gave none

  // The line for standard error, without its line end.
  std::string diagnostic() const;
};

}  // namespace kolvat
