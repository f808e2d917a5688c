// The pause of the Windows build, seen from outside: the probe program runs
// as a child process with a file or the null device as its standard input.
// An empty line goes on; any other line brings the message back; at the end
// of the input the run ends with status 0.
#if defined(_WIN32)

#include <gtest/gtest.h>

#include <string>

#include "support/kolvat_process.hpp"

namespace kolvat::testing {
namespace {

constexpr const char* before = "before the pause\r\n";
constexpr const char* message = "root must be bracketed in NRSOL1\r\n";
constexpr const char* resumed = "resumed\r\n";

std::string messages(int count) {
  std::string shown;
  for (int i = 0; i < count; ++i) shown += message;
  return shown;
}

struct InputCase {
  std::string input;
  int messages_shown;
  bool goes_on;
};

TEST(PauseProcess, ReadsLinesUntilAnEmptyOne) {
  const InputCase cases[] = {
      {"\r\n", 1, true},
      {"\n", 1, true},
      {"\r\nstop\r\n", 1, true},
      {"stop\r\n\r\n", 2, true},
      // No answer is special: CONTINUE, blanks and a second empty line alike.
      {"cont\r\n \r\nx\r\n\r\n\r\n", 4, true},
      {"", 1, false},
      {"stop", 1, false},
      {"stop\r\n", 2, false},
      {"a\r\nb\r\n", 3, false},
  };
  TempDir dir("pause");
  for (const InputCase& c : cases) {
    SCOPED_TRACE("input [" + c.input + "]");
    dir.write("input.txt", c.input);
    const ProgramResult result =
        run_program(dir.path(), {}, PAUSE_PROBE_EXE, dir.path() / "input.txt");
    EXPECT_EQ(result.out, before + messages(c.messages_shown) + (c.goes_on ? resumed : ""));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
  }
}

TEST(PauseProcess, TheNullDeviceEndsTheRun) {
  TempDir dir("pause-null");
  const ProgramResult result = run_program(dir.path(), {}, PAUSE_PROBE_EXE);
  EXPECT_EQ(result.out, before + messages(1));
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace kolvat::testing

#endif  // _WIN32
