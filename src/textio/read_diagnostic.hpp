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

// The same, followed by where the read stopped, e.g.
//   ..., file kolvat.iso, record 3, column 12, at 'O.078'
//   ..., file kolvat.iso, after record 4, the last of the file
// `where` names the record in other words when it is not empty (e.g.
// "argument 2"). A value is shown with every byte outside printable ASCII
// as \xNN, and a value that starts with a UTF-8 byte-order mark says so.
std::string read_diagnostic_line(ReadStatus failure, int unit, std::string_view file,
                                 const ReadPlace& place, std::string_view where = {});

// Throws the RunFailure of a failed read.
[[noreturn]] void throw_read_failure(ReadStatus failure, int unit, std::string_view file,
                                     const ReadPlace& place = {}, std::string_view where = {});

// The status of a read after its report request: a reported condition is
// returned, any other ends the run (an end of file as failure 24).
ReadStatus settle_read_status(ReadStatus status, Report report, int unit, std::string_view file,
                              const ReadPlace& place = {}, std::string_view where = {});

}  // namespace kolvat
