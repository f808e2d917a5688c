// The answer to a pause on a terminal: how it is read and which answers go on.
#include "console/pause_answer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kolvat {
namespace {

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
