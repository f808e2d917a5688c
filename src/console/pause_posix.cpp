// The pause of the Unix build.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "console/console_pause.hpp"
#include "console/pause_answer.hpp"

namespace kolvat {
namespace {

bool is_terminal_or_socket(std::FILE* in) {
  if (in == nullptr) return false;
  const int fd = fileno(in);
  if (isatty(fd)) return true;
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

std::string background_hint() {
  char pid[24];
  const auto end = std::to_chars(pid, pid + sizeof pid, static_cast<long long>(getpid())).ptr;
  std::string hint = "To continue from background, execute 'kill -15 ";
  hint.append(pid, end);
  hint += '\'';
  return hint;
}

// Shows the hint and waits for signal 15, which here means "go on", not
// "terminate"; false, without waiting, when the hint could not be written.
// The signal is blocked before the hint appears, so one sent as soon as the
// hint is read stays pending instead of ending the process, and sigwait
// takes it. A handler is installed for the wait because a blocked signal
// whose action is to ignore it may be discarded rather than kept pending;
// the previous action and mask come back afterwards.
bool wait_for_termination_signal(RecordSink& out) {
  sigset_t termination;
  sigemptyset(&termination);
  sigaddset(&termination, SIGTERM);
  sigset_t previous_mask;
  sigprocmask(SIG_BLOCK, &termination, &previous_mask);
  struct sigaction held {};
  held.sa_handler = [](int) {};
  sigemptyset(&held.sa_mask);
  struct sigaction previous_action {};
  sigaction(SIGTERM, &held, &previous_action);

  out.write_record(background_hint());
  out.flush();
  const bool shown = !out.error();
  while (shown) {
    int signal_number = 0;
    const int error = sigwait(&termination, &signal_number);
    if (error == 0 ? signal_number == SIGTERM : error != EINTR) break;
  }

  sigaction(SIGTERM, &previous_action, nullptr);
  sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  return shown;
}

}  // namespace

bool pause_at_console(RecordSink& out, std::FILE* in, std::string_view message) {
  out.write_record(message);
  out.write_raw(pause_prompt);
  out.flush();
  // Nobody sees a prompt that could not be written: the run ends.
  if (out.error()) return false;
  if (!is_terminal_or_socket(in)) return wait_for_termination_signal(out);
  const std::optional<std::string> answer = read_pause_answer(in);
  return answer && answer_goes_on(*answer);
}

}  // namespace kolvat
