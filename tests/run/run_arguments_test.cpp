// The three numbers of a run read from the argument texts: the record they
// are joined into, the reader's conversions, and the failures that end a run.
#include "run/run_arguments.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kolvat {
namespace {

using Args = std::vector<std::string_view>;

// The arguments read, which must read.
RunArguments read(const Args& args) {
  // The local variable hides this function's own name, so the call has to be to read_arguments.
  std::variant<RunArguments, ReadError> read = read_arguments(args);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    // ADD_FAILURE records the failure without leaving the test, so a default RunArguments is
    // returned and the caller's remaining cases still run.
    ADD_FAILURE() << error->diagnostic();
    return {};
  }
  return std::get<RunArguments>(read);
}

// The error of arguments that must not read.
ReadError failure_of(const Args& args) {
  std::variant<RunArguments, ReadError> read = read_arguments(args);
  if (const auto* error = std::get_if<ReadError>(&read)) return *error;
  // The message prints two arguments, so callers must pass at least two.
  ADD_FAILURE() << "no failure for " << args[0] << " " << args[1];
  // A placeholder that lets the caller go on; its kind is none of those the failure cases expect,
  // so it cannot pass for a match there.
  return {ReadErrorKind::read_error, 0, ""};
}

// The count is of the run's own numbers, without the program's name: depth and rain, and a time as
// the optional third.
TEST(ArgumentCount, TwoOrThreeSelectARun) {
  for (const std::size_t count : {0u, 1u, 4u, 5u}) EXPECT_FALSE(is_run_argument_count(count));
  for (const std::size_t count : {2u, 3u}) EXPECT_TRUE(is_run_argument_count(count));
}

// The first argument has a blank before it too, so the record starts with one.
TEST(ArgumentRecord, KeepsEveryArgumentWholeWithOneBlankBetween) {
  const Args args = {"1.2345678901", "0.0000012345678", "100"};
  EXPECT_EQ(joined_argument_record(args), " 1.2345678901 0.0000012345678 100");
}

// An empty setim stands for a run of two arguments. parameter_file_wtd is listed apart from wtd
// because the two differ in sign for a negative depth with a time.
struct Conversion {
  Args args;
  double wtd;
  double rain;
  std::optional<double> setim;
  double parameter_file_wtd;
};

// The number of arguments, not of values, decides whether there is a time. {"1,2", "3"} holds
// three values but is two arguments: 1 becomes the depth, 2 the rain, and the 3 is left unread
// with setim empty. An exponent may also lack its letter, so "1.5-3" is 1.5e-3, and D serves as
// well as e, so "1.5D+2" is 150.
TEST(ArgumentConversion, ReadsNumbersAsTheRecordReaderDoes) {
  const std::vector<Conversion> cases = {
      {{"1.5", "5e-6"}, 1.5, 5e-6, std::nullopt, 1.5},
      // Long arguments are read whole.
      {{"1.5", "0.0000012345678"}, 1.5, 0.0000012345678, std::nullopt, 1.5},
      {{"1.2345678901", "0.5"}, 1.2345678901, 0.5, std::nullopt, 1.2345678901},
      // A comma separates values inside one argument.
      {{"1,2", "3"}, 1.0, 2.0, std::nullopt, 1.0},
      {{"1.", ".5"}, 1.0, 0.5, std::nullopt, 1.0},
      {{"1e-3", "1.5D+2"}, 1e-3, 150.0, std::nullopt, 1e-3},
      {{"1.5-3", "7"}, 1.5e-3, 7.0, std::nullopt, 1.5e-3},
      // The parameter file takes the depth's magnitude in single-time runs only.
      {{"-1.5", "0", "100"}, -1.5, 0.0, 100.0, 1.5},
      {{"-1.5", "0"}, -1.5, 0.0, std::nullopt, -1.5},
      {{"1", "2", "-5"}, 1.0, 2.0, -5.0, 1.0},
  };
  for (const Conversion& c : cases) {
    const RunArguments a = read(c.args);
    // The comparison is exact, so the conversion must give the same double as the compiler gives
    // for the literal.
    EXPECT_EQ(a.wtd, c.wtd) << c.args[0];
    EXPECT_EQ(a.rain, c.rain) << c.args[1];
    EXPECT_EQ(a.setim, c.setim) << c.args[0];
    EXPECT_EQ(a.is_single_time(), c.args.size() == 3);
    EXPECT_EQ(a.parameter_file_wtd(), c.parameter_file_wtd) << c.args[0];
  }
}

// A number too large, such as 1e999, is an error and does not become infinity, though the word
// Infinity is accepted in a test below. An empty argument adds no value: {"1", ""} leaves one
// value where two are needed.
TEST(ArgumentConversion, BadArgumentsEndTheRunWithTheReadersFailure) {
  struct Failure {
    Args args;
    ReadErrorKind kind;
  };
  const std::vector<Failure> cases = {
      {{"abc", "1"}, ReadErrorKind::syntax_error},        // not a number
      {{"1.2.3", "1"}, ReadErrorKind::syntax_error},      // second decimal point
      {{"1", "1e999"}, ReadErrorKind::conversion_error},  // beyond the double range
      {{"1", ""}, ReadErrorKind::end_of_file},            // too few values
      {{"1", ",", "2"}, ReadErrorKind::end_of_file},  // the comma is a null value: still too few
  };
  for (const Failure& c : cases) {
    EXPECT_EQ(failure_of(c.args).kind, c.kind) << c.args[0] << " " << c.args[1];
  }
}

// An error in the command line is placed by the argument's number, where one in a parameter file
// names a record and a column. The offending text and the place are also checked as fields of the
// error, apart from the message built from them.
TEST(ArgumentConversion, DiagnosticNamesTheArgument) {
  const ReadError error = failure_of(Args{"abc", "1"});
  EXPECT_EQ(error.diagnostic(),
            "kolvat: severe (59): syntax error in a free-form value, unit 1, file command line, "
            "argument 1, at 'abc'");
  EXPECT_EQ(error.place.text, "abc");
  EXPECT_EQ(error.where, "argument 1");
}

TEST(ArgumentConversion, InfinityAndNaNAreNumbers) {
  const RunArguments a = read(Args{"Infinity", "nan"});
  // std::isinf accepts either sign, and NaN needs std::isnan because it compares unequal even to
  // itself.
  EXPECT_TRUE(std::isinf(a.wtd));
  EXPECT_TRUE(std::isnan(a.rain));
}

// Texts that are each one word are converted without the record and the
// channel; a blank after each makes the reader read the same record the
// long way. Both must give the same bits, or the same error, for words of
// every form the scanner knows and some it refuses.
TEST(ArgumentConversion, PlainWordsReadAsTheRecordReaderReadsThem) {
  // Several words sit on the edges of rounding. 9007199254740993 is 2^53 + 1, halfway between two
  // doubles; 2.4703282292062328e-324 is just over half the smallest subnormal, 4.9e-324;
  // 1.7976931348623157e308 is the largest finite double. The last three literals have no commas
  // between them and join into one word of 70 digits, so adding a comma would lose that case.
  const std::vector<std::string> words = {"1.5",
                                          "5e-6",
                                          "0",
                                          "-0",
                                          "+0.",
                                          ".5",
                                          "1.",
                                          "10",
                                          "100000",
                                          "36000",
                                          "1e-3",
                                          "1.5D+2",
                                          "2q-1",
                                          "1.5-3",
                                          "1.5+3",
                                          "-1.5",
                                          "+7",
                                          "0.1",
                                          "0.30000000000000004",
                                          "4.9e-324",
                                          "2.4703282292062328e-324",
                                          "1.7976931348623157e308",
                                          "1e999",
                                          "1e-999",
                                          "123456789012345678",
                                          "9007199254740993",
                                          "0.0000012345678",
                                          "Infinity",
                                          "-inf",
                                          "NaN",
                                          "-nan",
                                          "infinite",
                                          "abc",
                                          "1.2.3",
                                          "1e",
                                          "e5",
                                          "+",
                                          "-",
                                          ".",
                                          "1-",
                                          "1e+",
                                          "0x10",
                                          "1e5.5",
                                          "12345678901234567890123456"
                                          "78901234567890123456789012345"
                                          "678901234567890"};
  // Every argument gets the blank, not only the word under test, so none of the second call's
  // texts is a plain word.
  const auto blank_after = [](const std::vector<std::string>& texts) {
    std::vector<std::string> blanked;
    for (const std::string& text : texts) blanked.push_back(text + " ");
    return blanked;
  };
  // The views point into texts, which must live until read_arguments returns. The blanked strings
  // are gone once the statement that makes them ends, so a result used later must hold its own
  // copy of any text.
  const auto read_texts = [](const std::vector<std::string>& texts) {
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return read_arguments(views);
  };
  // Comparing bits tells -0 from 0, which == does not, and lets a NaN match a NaN of the same sign
  // and payload.
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  for (const std::string& word : words) {
    // Each word is tried as depth, as rain and as time, with valid numbers in the other places, so
    // an error can only come from the word.
    for (const std::vector<std::string>& texts :
         {std::vector<std::string>{word, "5e-6"}, std::vector<std::string>{"1.5", word},
          std::vector<std::string>{"1.5", "0", word}}) {
      const auto plain = read_texts(texts);
      const auto long_way = read_texts(blank_after(texts));
      // Both calls must give the same alternative, numbers or error; the test stops here
      // otherwise, since the std::get calls below would throw on a mismatch.
      ASSERT_EQ(plain.index(), long_way.index()) << word;
      if (const auto* error = std::get_if<ReadError>(&plain)) {
        // The whole message is compared, so the argument's number and the quoted text must agree
        // too, and the added blank must not show in it.
        EXPECT_EQ(error->diagnostic(), std::get<ReadError>(long_way).diagnostic()) << word;
        continue;
      }
      const auto& a = std::get<RunArguments>(plain);
      const auto& b = std::get<RunArguments>(long_way);
      EXPECT_EQ(bits(a.wtd), bits(b.wtd)) << word;
      EXPECT_EQ(bits(a.rain), bits(b.rain)) << word;
      // This has to stop the test on a mismatch: the block below looks only at a.setim before it
      // dereferences both.
      ASSERT_EQ(a.setim.has_value(), b.setim.has_value()) << word;
      if (a.setim) {
        EXPECT_EQ(bits(*a.setim), bits(*b.setim)) << word;
      }
    }
  }
}

}  // namespace
}  // namespace kolvat
