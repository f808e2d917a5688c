#pragma once
// The end of a run by a read condition its caller did not ask to have
// reported: one line on the diagnostics stream, then RunEnd{number}.
//
//   kolvat: severe (64): input conversion error, unit 7, file kolvat.iso
//
// Buffer reads name unit -1 and the file "internal buffer".

#include <cstdio>
#include <string>
#include <string_view>

#include "textio/record_reader.hpp"

namespace kolvat {

// The diagnostic line for a failure number, without its line end.
std::string read_diagnostic_line(int number, int unit, std::string_view file);

// Writes the line (if there is a stream), flushes it and throws RunEnd{number}.
[[noreturn]] void end_run_on_read_failure(int number, int unit, std::string_view file,
                                          std::FILE* diagnostics);

// The status of a read after its report request: a reported condition is
// returned, any other ends the run (an end of file as failure 24).
int settle_read_status(int status, Report report, int unit, std::string_view file,
                       std::FILE* diagnostics);

}  // namespace kolvat
