#include "batch/interruption.hpp"

#include <csignal>

namespace kolvat::batch {

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void note_signal(int signal_number) {
  received = signal_number;
}

}  // namespace

void catch_interruptions() {
  std::signal(SIGINT, note_signal);
  std::signal(SIGTERM, note_signal);
}

int interruption_signal() {
  return received;
}

}  // namespace kolvat::batch
