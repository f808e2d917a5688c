#pragma once
// The pause of a report kept in memory, which never waits: it writes what
// the console's pause writes to standard output before its answer, and
// answers at once.

#include <string_view>

#include "report/report_writer.hpp"

namespace kolvat {

// The prompt of the Unix build's pause, at the console and in memory.
inline constexpr std::string_view pause_prompt = "PAUSE prompt> ";

// Answers `search_on` to every pause. On Unix the console shows the message
// and the prompt; on Windows the message alone.
ReportWriter::Pause answered_pause(bool search_on);

}  // namespace kolvat
