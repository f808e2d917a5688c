// The runner on Unix: kolvat is a child process whose standard output and
// error are pipes read as they fill, so that a pause can be seen and
// answered while the run waits in it.
#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "output_text.hpp"
#include "process_run.hpp"

namespace kolvat::golden {
namespace {

using Clock = std::chrono::steady_clock;
// Generous, so that a loaded machine never fails a case; a run takes well
// under a second.
constexpr std::chrono::seconds time_limit{60};

// The end-of-input character of the pseudo-terminal.
constexpr char end_of_input = '\x04';

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

bool is_terminal(Input input) {
  return input == Input::terminal_cont || input == Input::terminal_stop ||
         input == Input::terminal_eof;
}

// A pseudo-terminal in line mode without echo; the master stays open while
// the child runs, since closing it would hang the terminal up under it.
bool open_terminal(Descriptor& master, Descriptor& slave) {
  master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (master.get() < 0 || grantpt(master.get()) != 0 || unlockpt(master.get()) != 0) return false;
  const char* name = ptsname(master.get());
  if (name == nullptr) return false;
  slave.reset(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios mode{};
  if (slave.get() < 0 || tcgetattr(slave.get(), &mode) != 0) return false;
  mode.c_lflag |= ICANON;
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  mode.c_cc[VEOF] = end_of_input;
  return tcsetattr(slave.get(), TCSANOW, &mode) == 0;
}

std::string_view terminal_answer(Input input) {
  switch (input) {
    case Input::terminal_cont:
      return "cont\n";
    case Input::terminal_stop:
      return "stop\n";
    default:
      return std::string_view(&end_of_input, 1);
  }
}

// Opens the case's standard input; for a terminal also its master side.
bool open_input(const RunRequest& request, Descriptor& input, Descriptor& master) {
  if (is_terminal(request.input)) return open_terminal(master, input);
  if (request.input == Input::signal_15) {
    // The file holds an answer that would end the run, were it read.
    const auto path = request.scratch / "stdin.txt";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, "stop\n", 5) != 5) return false;
    lseek(fd, 0, SEEK_SET);
    input.reset(fd);
    return true;
  }
  input.reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
  return input.get() >= 0;
}

// Starts the child; -1 when it cannot be started. Everything the child
// needs is prepared before the fork, which is followed only by calls that
// are safe there.
pid_t start(const RunRequest& request, int input, int out, int err) {
  std::vector<std::string> words{request.exe.string()};
  words.insert(words.end(), request.args.begin(), request.args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string dir = request.workdir.string();
  sigset_t none;
  sigemptyset(&none);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Signal 15 must reach a default disposition and mask, whatever the
  // test process inherited.
  signal(SIGTERM, SIG_DFL);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (chdir(dir.c_str()) != 0 || dup2(input, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
      dup2(err, STDERR_FILENO) < 0) {
    _exit(127);
  }
  execv(argv[0], argv.data());
  _exit(127);
}

// Reads what is ready on the two pipes into the result; false once both
// are closed or the deadline has passed.
bool read_ready(Descriptor& out, Descriptor& err, RunResult& result, Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0 || (out.get() < 0 && err.get() < 0)) return false;
  pollfd ready[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
  if (poll(ready, 2, static_cast<int>(left)) < 0) return false;
  Descriptor* pipes[2] = {&out, &err};
  std::string* texts[2] = {&result.out, &result.err};
  for (int i = 0; i < 2; ++i) {
    if (ready[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = read(pipes[i]->get(), buffer, sizeof buffer);
    if (n <= 0) {
      pipes[i]->reset();
    } else {
      texts[i]->append(buffer, static_cast<std::size_t>(n));
    }
  }
  return true;
}

// Answers the pauses that have appeared in the output since the last call.
// Returns false when a pause came that the input kind cannot answer.
bool answer_pauses(const RunRequest& request, pid_t pid, int master, const std::string& out,
                   std::size_t& answered) {
  if (is_terminal(request.input)) {
    const std::size_t prompts = count_occurrences(out, pause_prompt);
    for (; answered < prompts; ++answered) {
      const std::string_view answer = terminal_answer(request.input);
      if (write(master, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) {
        return false;
      }
    }
    return true;
  }
  const std::size_t hints = count_kill_hints(out);
  if (hints > answered && request.input != Input::signal_15) return false;
  for (; answered < hints; ++answered) kill(pid, SIGTERM);
  return true;
}

}  // namespace

RunResult run(const RunRequest& request) {
  RunResult result;
  Descriptor input;
  Descriptor master;
  int out_pipe[2];
  int err_pipe[2];
  if (!open_input(request, input, master)) {
    result.trouble = "cannot open the standard input";
    return result;
  }
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    result.trouble = "cannot make the output pipes";
    return result;
  }
  Descriptor out(out_pipe[0]);
  Descriptor out_end(out_pipe[1]);
  Descriptor err(err_pipe[0]);
  Descriptor err_end(err_pipe[1]);

  const pid_t pid = start(request, input.get(), out_end.get(), err_end.get());
  if (pid < 0) {
    result.trouble = "cannot start the executable";
    return result;
  }
  input.reset();
  out_end.reset();
  err_end.reset();

  const auto deadline = Clock::now() + time_limit;
  std::size_t answered = 0;
  while (read_ready(out, err, result, deadline)) {
    if (!answer_pauses(request, pid, master.get(), result.out, answered)) {
      result.trouble = "the run paused, and this input kind has no answer to give";
      break;
    }
  }
  if (out.get() >= 0 || err.get() >= 0) {
    if (result.trouble.empty()) result.trouble = "the run did not end within the time limit";
    kill(pid, SIGKILL);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  if (WIFEXITED(raw)) {
    result.status = WEXITSTATUS(raw);
  } else if (result.trouble.empty()) {
    result.trouble = "the run ended by signal " + std::to_string(WTERMSIG(raw));
  }
  return result;
}

}  // namespace kolvat::golden

#endif  // !_WIN32
