// Stop, the pause on a capturing console, and the reading of a pause answer.
#include "textio/stop_pause.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "textio/pause_answer.hpp"
#include "textio/run_end.hpp"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kolvat {
namespace {

#if !defined(_WIN32)
TEST(Stop, WritesOutPendingRecordsAndEndsTheRunWithStatusZero) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* out = fdopen(fds[1], "w");
  ASSERT_NE(out, nullptr);
  Console console(out, nullptr);
  console.write_record("last record");
  try {
    stop(console);
    ADD_FAILURE() << "stop returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  // Only what stop() flushed can be in the pipe: the stream is still open.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  char buffer[64];
  const ssize_t n = read(fds[0], buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "last record\n");
  std::fclose(out);
  close(fds[0]);
}
#endif

TEST(Pause, OnACapturingConsoleShowsMessageAndPromptAndGoesOn) {
  Console console = Console::capturing();
  console.write_record("  0.000000000000000E+000");
  pause(console, "root must be bracketed in NRSOL1");
  pause(console, "root must be bracketed in NRSOL1");
  const std::string end(line_end);
  const std::string shown = "root must be bracketed in NRSOL1" + end + "PAUSE prompt> " + end;
  EXPECT_EQ(console.captured(), "  0.000000000000000E+000" + end + shown + shown);
  EXPECT_EQ(console.pauses(), 2);
}

TEST(PauseAnswer, EmptyOrALeadingPartOfContinueGoesOn) {
  for (const char* answer : {"", "   ", "c", "C", "cont", "CoNtInUe", "CONTINUE", "  cont  "}) {
    EXPECT_TRUE(answer_goes_on(answer)) << '[' << answer << ']';
  }
  for (const char* answer : {"stop", "x", "continues", "ontinue", "co nt", "cont\t", "n"}) {
    EXPECT_FALSE(answer_goes_on(answer)) << '[' << answer << ']';
  }
}

// The answers read from `input`, one per call, until the end of input.
std::vector<std::string> answers_in(std::string_view input) {
  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  std::vector<std::string> answers;
  while (const std::optional<std::string> answer = read_pause_answer(in)) {
    answers.push_back(*answer);
  }
  std::fclose(in);
  return answers;
}

TEST(PauseAnswer, ReadsUpToALineFeedANulOrTheLimit) {
  using Answers = std::vector<std::string>;
  EXPECT_EQ(answers_in(""), Answers{});
  EXPECT_EQ(answers_in("\n"), Answers{""});
  EXPECT_EQ(answers_in("cont\nstop\n"), (Answers{"cont", "stop"}));
  EXPECT_EQ(answers_in(std::string_view("ab\0cd\n", 6)), (Answers{"ab", "cd"}));
  EXPECT_EQ(answers_in("tail"), Answers{"tail"});
  EXPECT_EQ(answers_in(std::string(100, 'x') + "\n"),
            (Answers{std::string(79, 'x'), std::string(21, 'x')}));
}

}  // namespace
}  // namespace kolvat
