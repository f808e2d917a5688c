#pragma once
// The pause of a batch run, which never waits: it writes what kolvat's
// pause writes to standard output before its answer, and answers at once.

#include "report/report_writer.hpp"

namespace kolvat::batch {

// Answers `search_on` to every pause. On Unix kolvat shows the message and
// the prompt "PAUSE prompt> "; on Windows the message alone.
ReportWriter::Pause answered_pause(bool search_on);

}  // namespace kolvat::batch
