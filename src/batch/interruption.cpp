/*
 * Turns SIGINT and SIGTERM into a flag that ordinary code asks for when it is ready to stop. The
 * handler only stores the signal's number, since little else is allowed there; throwing is left to
 * throw_if_interrupted. Outside Windows, InterruptionsBlocked holds both signals back from the
 * calling thread while it lives.
 */
#include "batch/interruption.hpp"

#include <csignal>

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace kolvat::batch {

namespace {

// 0 means no signal yet; nothing sets it back, so once interrupted, every later check throws.
volatile std::sig_atomic_t received = 0;

extern "C" void note_signal(int signal_number) {
  received = signal_number;
}

}  // namespace

#if defined(_WIN32)
void catch_interruptions() {
  std::signal(SIGINT, note_signal);
  std::signal(SIGTERM, note_signal);
}

InterruptionsBlocked::InterruptionsBlocked() = default;
InterruptionsBlocked::~InterruptionsBlocked() = default;
#else
void catch_interruptions() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting on a pipe returns
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

namespace {
sigset_t interruptions() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}
}  // namespace

InterruptionsBlocked::InterruptionsBlocked() {
  const sigset_t set = interruptions();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

InterruptionsBlocked::~InterruptionsBlocked() {
  const sigset_t set = interruptions();
  // A signal that came in while blocked is still pending and reaches the handler now.
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
#endif

int interruption_signal() {
  return received;
}

void throw_if_interrupted() {
  if (received != 0) throw Interrupted(received);
}

}  // namespace kolvat::batch
