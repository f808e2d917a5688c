// Write failures as a script meets them: the report to a full device, to a
// closed standard output and to a pipe closed early. A lost report never
// ends with status 0.

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path loam = std::filesystem::path(KOLVAT_SOURCE_DIR) / "examples/loam";

struct Ended {
  int status = -1;  // the exit status, or -1 when a signal ended it
  int signal = 0;
  std::string err;
};

enum class Output { full_device, closed, pipe_closed_early };

// Runs kolvat in `dir` (the loam folder by default) with its standard
// output as asked and its standard error into a pipe.
Ended run_kolvat(std::vector<std::string> args, Output output,
                 const std::filesystem::path& dir = loam) {
  int err_pipe[2];
  int out_pipe[2];
  EXPECT_EQ(pipe(err_pipe), 0);
  EXPECT_EQ(pipe(out_pipe), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(err_pipe[1], 2);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    switch (output) {
      case Output::full_device:
        dup2(open("/dev/full", O_WRONLY), 1);
        break;
      case Output::closed:
        close(1);
        break;
      case Output::pipe_closed_early:
        dup2(out_pipe[1], 1);
        break;
    }
    close(err_pipe[0]);
    close(err_pipe[1]);
    close(out_pipe[0]);
    close(out_pipe[1]);
    signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(KOLVAT_EXE)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(KOLVAT_EXE, argv.data());
    _exit(127);
  }
  close(err_pipe[1]);
  close(out_pipe[1]);
  // The reader of standard output goes away before reading anything.
  close(out_pipe[0]);
  Ended ended;
  std::array<char, 4096> buffer{};
  for (ssize_t n; (n = read(err_pipe[0], buffer.data(), buffer.size())) > 0;) {
    ended.err.append(buffer.data(), static_cast<std::size_t>(n));
  }
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

const std::string write_diagnostic =
    "kolvat: severe (38): error during write, unit 6, file stdout: ";

TEST(WriteFailures, FullDeviceGivesStatus38AndOneDiagnostic) {
  // A table fills the stream's buffer and fails at a write; a single row,
  // the usage text and a read diagnostic's partial report fail at the end.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"1.5", "5e-6"}, {"1.5", "5e-6", "3600"}, {}}) {
    const Ended ended = run_kolvat(args, Output::full_device);
    EXPECT_EQ(ended.status, 38) << args.size();
    EXPECT_EQ(ended.err, write_diagnostic + "No space left on device\n") << args.size();
  }
}

// The first failure is the one reported: a read failure after the
// water-table line keeps its diagnostic and status, though that line is
// lost too.
TEST(WriteFailures, AReadFailureFirstIsTheOneReported) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kolvat-write-after-read-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream file(dir / "kolvat.iso", std::ios::binary);
    file << "1e-5 0.1 0.4 0 0 0\n1.5\n1 0.078 O.078 1.56 0.36\n1 0.36\n1 1.0\n";
  }
  const Ended ended = run_kolvat({"1.5", "5e-6"}, Output::full_device, dir);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(ended.status, 59);
  EXPECT_EQ(ended.err,
            "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, "
            "record 3, column 9, at 'O.078'\n");
}

TEST(WriteFailures, ClosedStandardOutputGivesStatus38) {
  const Ended ended = run_kolvat({"1.5", "5e-6"}, Output::closed);
  EXPECT_EQ(ended.status, 38);
  EXPECT_EQ(ended.err, write_diagnostic + "Bad file descriptor\n");
}

TEST(WriteFailures, PipeClosedEarlyEndsTheProgramAsUsual) {
  const Ended ended = run_kolvat({"1.5", "5e-6"}, Output::pipe_closed_early);
  EXPECT_EQ(ended.signal, SIGPIPE);
  EXPECT_EQ(ended.err, "");
}

}  // namespace
#endif
