#pragma once
// SIGINT and SIGTERM as a request to stop: the handler only notes the
// signal; the batch stops starting runs, lets the runs in flight finish and
// flushes its files before it exits with 128 + the signal's number.

namespace kolvat::batch {

// Installs the handlers for SIGINT and SIGTERM.
void catch_interruptions();

// The signal received, 0 when none.
int interruption_signal();

}  // namespace kolvat::batch
