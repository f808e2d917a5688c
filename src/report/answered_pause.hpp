#pragma once
// The pause of a report kept in memory, which never waits: it writes what
// the console's pause writes to standard output before its answer, and
// answers at once.

#include "report/report_writer.hpp"

namespace kolvat {

// Answers `search_on` to every pause. On Unix the console shows the message
// and the prompt; on Windows the message alone.
ReportWriter::Pause answered_pause(bool search_on);

}  // namespace kolvat
