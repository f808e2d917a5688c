#pragma once
// The end of a run by a read condition its caller did not ask to have
// reported: a RunFailure with one diagnostic line, e.g.
//
//   kolvat: severe (64): input conversion error, unit 7, file kolvat.iso
//
// Buffer reads name unit -1 and the file "internal buffer".

#include <string>
#include <string_view>

#include "textio/record_reader.hpp"

namespace kolvat {

// The diagnostic line for a failure, without its line end.
std::string read_diagnostic_line(ReadStatus failure, int unit, std::string_view file);

// Throws the RunFailure of a failed read.
[[noreturn]] void throw_read_failure(ReadStatus failure, int unit, std::string_view file);

// The status of a read after its report request: a reported condition is
// returned, any other ends the run (an end of file as failure 24).
ReadStatus settle_read_status(ReadStatus status, Report report, int unit, std::string_view file);

}  // namespace kolvat
