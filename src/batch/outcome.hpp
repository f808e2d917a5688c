#pragma once
// What a command of kolvat-batch ends with: its exit status and the message
// for standard error, handed up as a value to the process's edge
// (batch_main), which alone writes the message and makes the status the
// process's.

#include <string>

namespace kolvat::batch {

inline constexpr int status_failed = 1;   // a run failed or a write failed
inline constexpr int status_refused = 2;  // a usage, manifest or folder problem: nothing run

struct [[nodiscard]] Outcome {
  int status = 0;
  std::string message;  // whole lines, as written to standard error; empty for none
};

// A refusal of a command, "PREFIX: WHY", prefix "kolvat-batch" by default.
Outcome refused(const std::string& why, const char* prefix = "kolvat-batch");

// The outcome's message written to standard error; returns its status.
int ended(const Outcome& outcome);

// Ends the process at once with the outcome, the runs still under way with
// it: their threads may wait on a read that never returns, and nothing of
// them is written.
[[noreturn]] void end_at_once(const Outcome& outcome);

}  // namespace kolvat::batch
