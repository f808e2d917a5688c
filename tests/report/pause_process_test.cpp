// The pause of a real console, seen from outside: the probe program runs as a
// child process with a file, the null device, a terminal or a socket as its
// standard input, and its standard output is read through a pipe.
#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Generous, so that a loaded machine never fails a test; a healthy run takes
// milliseconds.
constexpr std::chrono::seconds time_limit{30};

constexpr std::string_view before_answer =
    "before the pause\nroot must be bracketed in NRSOL1\nPAUSE prompt> ";

void close_on_exec(int fd) {
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The probe as a child process; killed at the end of the test if still running.
class Probe {
 public:
  explicit Probe(int input) {
    int out[2];
    if (pipe(out) != 0) return;
    close_on_exec(out[0]);
    close_on_exec(out[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The signal 15 of the test must reach a default disposition and mask.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &termination);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(PAUSE_PROBE_EXE), nullptr};
    if (posix_spawn(&pid_, PAUSE_PROBE_EXE, &actions, &attributes, argv, environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe() {
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

  // Reads until the output ends with `tail`, closes, or time runs out.
  void read_until(std::string_view tail) {
    const auto deadline = Clock::now() + time_limit;
    while (!output_.ends_with(tail) && read_some(deadline)) {
    }
  }
  // Reads until the output closes or time runs out.
  void read_all() {
    const auto deadline = Clock::now() + time_limit;
    while (read_some(deadline)) {
    }
  }

  bool running() {
    if (pid_ <= 0 || reaped_) return false;
    int status = 0;
    const pid_t waited = waitpid(pid_, &status, WNOHANG);
    if (waited == 0) return true;
    reaped_ = true;
    if (waited == pid_ && WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
    return false;
  }

  // The exit status, or -1 when the probe died by a signal or ran out of time.
  int exit_status() {
    const auto deadline = Clock::now() + time_limit;
    while (running()) {
      if (Clock::now() > deadline) return -1;
      poll(nullptr, 0, 1);
    }
    return exit_status_;
  }

 private:
  bool read_some(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{out_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[256];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int exit_status_ = -1;
  bool reaped_ = false;
  std::string output_;
};

// Standard input that is neither a terminal nor a socket: the pause shows the
// hint, ignores the input, and goes on at signal 15.
void expect_background_wait(int input) {
  Probe probe(input);
  ASSERT_TRUE(probe.started());
  const std::string hint =
      "To continue from background, execute 'kill -15 " + std::to_string(probe.pid()) + "'\n";
  probe.read_until(hint);
  EXPECT_EQ(probe.output(), std::string(before_answer) + hint);
  ASSERT_TRUE(probe.running());
  ASSERT_EQ(kill(probe.pid(), SIGTERM), 0);
  probe.read_all();
  EXPECT_EQ(probe.output(), std::string(before_answer) + hint + "resumed\n");
  EXPECT_EQ(probe.exit_status(), 0);
}

TEST(PauseProcess, InputFromAFileWaitsForSignal15) {
  // The file holds an answer that would end the run, were it read.
  char path[] = "/tmp/kolvat_pause_input_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  close_on_exec(fd);
  ASSERT_EQ(write(fd, "stop\n", 5), 5);
  lseek(fd, 0, SEEK_SET);
  expect_background_wait(fd);
  close(fd);
}

TEST(PauseProcess, InputFromTheNullDeviceWaitsForSignal15) {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  expect_background_wait(fd);
  close(fd);
}

struct AnswerCase {
  std::string answer;
  bool goes_on;
};

void expect_answer_outcome(Probe& probe, const AnswerCase& c) {
  ASSERT_TRUE(probe.started());
  probe.read_all();
  EXPECT_EQ(probe.output(), std::string(before_answer) + (c.goes_on ? "resumed\n" : ""));
  EXPECT_EQ(probe.exit_status(), 0);
}

// A pseudo-terminal in line mode without echo, its end-of-input character
// Ctrl-D. What is written to `master` waits there until the probe reads.
struct Terminal {
  int master = -1;
  int slave = -1;
  ~Terminal() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
};

constexpr char end_of_input = '\x04';

bool open_terminal(Terminal& t) {
  t.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0) return false;
  close_on_exec(t.master);
  const char* name = ptsname(t.master);
  if (name == nullptr) return false;
  t.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios line_mode{};
  if (t.slave < 0 || tcgetattr(t.slave, &line_mode) != 0) return false;
  line_mode.c_lflag |= ICANON;
  line_mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  line_mode.c_cc[VEOF] = end_of_input;
  return tcsetattr(t.slave, TCSANOW, &line_mode) == 0;
}

TEST(PauseProcess, AnswerOnATerminal) {
  const AnswerCase cases[] = {
      {"\n", true},      {"cont\n", true},       {"  Continue  \n", true},
      {"stop\n", false}, {"continues\n", false}, {std::string(1, end_of_input), false},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE("answer [" + c.answer + "]");
    // The master stays open until the probe is gone: closing it would hang
    // the terminal up under the probe.
    Terminal terminal;
    ASSERT_TRUE(open_terminal(terminal));
    ASSERT_EQ(write(terminal.master, c.answer.data(), c.answer.size()),
              static_cast<ssize_t>(c.answer.size()));
    Probe probe(terminal.slave);
    close(terminal.slave);
    terminal.slave = -1;
    expect_answer_outcome(probe, c);
  }
}

TEST(PauseProcess, AnswerOnASocket) {
  const AnswerCase cases[] = {{"c\n", true}, {"stop\n", false}, {"", false}};
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE("answer [" + c.answer + "]");
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    close_on_exec(pair[0]);
    close_on_exec(pair[1]);
    ASSERT_EQ(write(pair[1], c.answer.data(), c.answer.size()),
              static_cast<ssize_t>(c.answer.size()));
    close(pair[1]);  // the answer, then the end of input
    Probe probe(pair[0]);
    close(pair[0]);
    expect_answer_outcome(probe, c);
  }
}

}  // namespace

#endif  // !_WIN32
