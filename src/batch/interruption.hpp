#pragma once
// SIGINT and SIGTERM as a request to stop: the handler only notes the
// signal. The batch then stops starting runs, gives the runs in flight a
// moment to finish, writes what is complete and exits with 128 + the
// signal's number. The signals reach only the main thread: a blocking read
// there returns at once, and no run's read is ever cut short by one.

#include <exception>

namespace kolvat::batch {

// Installs the handlers for SIGINT and SIGTERM, without restarting the
// system call a signal interrupts.
void catch_interruptions();

// The signal received, 0 when none.
int interruption_signal();

// A signal came while the tool was reading or checking.
class Interrupted : public std::exception {
 public:
  explicit Interrupted(int signal_number) : signal_(signal_number) {}
  int signal_number() const { return signal_; }
  const char* what() const noexcept override { return "interrupted"; }

 private:
  int signal_;
};

// Throws Interrupted when a signal has come.
void throw_if_interrupted();

// While it lives, SIGINT and SIGTERM are blocked on the calling thread, and
// so on the threads it starts, which keep the mask they start with.
class InterruptionsBlocked {
 public:
  InterruptionsBlocked();
  ~InterruptionsBlocked();
  InterruptionsBlocked(const InterruptionsBlocked&) = delete;
  InterruptionsBlocked& operator=(const InterruptionsBlocked&) = delete;
};

}  // namespace kolvat::batch
