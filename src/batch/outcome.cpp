/*
 * Builds a command's outcome and carries it out.
 */
#include "batch/outcome.hpp"

#include <cstdio>
#include <cstdlib>

namespace kolvat::batch {

Outcome refused(const std::string& why, const char* prefix) {
  return {status_refused, std::string(prefix) + ": " + why + "\n"};
}

int ended(const Outcome& outcome) {
  std::fputs(outcome.message.c_str(), stderr);
  return outcome.status;
}

void end_at_once(const Outcome& outcome) {
  ended(outcome);
  // std::_Exit runs no destructors or atexit handlers and may leave streams unflushed.
  std::fflush(stderr);
  std::_Exit(outcome.status);
}

}  // namespace kolvat::batch
