/*
 * Checks how command-line arguments become the numbers of a run, and how the run ends when they
 * cannot. Arguments are joined with blanks into one record and read as free-form values; the
 * depth, time and mode land in a DriverValues, the rain in a ModelState. Both are made anew for
 * each conversion, so no value carries over from one case to the next. A value that cannot be read
 * throws a RunEnd that carries the exit status, whereas a wrong argument count prints the usage
 * and returns 0.
 */
#include "driver/command_line.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/run.hpp"
#include "support/expected_texts.hpp"
#include "textio/run_end.hpp"
#include "textio/test_support.hpp"

namespace kolvat {
namespace {

TEST(Usage, WrongArgumentCountPrintsUsageAndEndsWithZero) {
  // No argument, one and four: the counts on either side of the two and three that a run takes.
  const std::vector<std::vector<std::string_view>> counts = {{}, {"1.5"}, {"1.5", "0", "100", "7"}};
  for (const auto& args : counts) {
    Console console = Console::capturing();
    EXPECT_EQ(run_kolvat(args, console), 0);
    EXPECT_EQ(console.captured(), testing::usage_text()) << args.size() << " arguments";
  }
}

TEST(ArgumentRecord, KeepsEveryArgumentWholeWithOneBlankBetween) {
  const std::vector<std::string_view> args = {"1.2345678901", "0.0000012345678", "100"};
  // The record opens with a blank too, since one goes before each argument, the first included.
  EXPECT_EQ(joined_argument_record(args), " 1.2345678901 0.0000012345678 100");
}

// The expected mode has no field here: the loop derives it from the number of arguments. With two
// arguments setim is expected to be 0.
struct Conversion {
  std::vector<std::string_view> args;
  double wtd;
  double rain;
  double setim;
};

TEST(ArgumentConversion, ReadsNumbersAsTheRecordReaderDoes) {
  // Two arguments ask for two values, however many the record holds: "1,2" and "3" give 1 and 2,
  // and the 3 is left over. An exponent may use D, or a sign alone, so 1.5-3 is 1.5e-3.
  const std::vector<Conversion> cases = {
      {{"1.5", "5e-6"}, 1.5, 5e-6, 0.0},
      // Long arguments are read whole.
      {{"1.5", "0.0000012345678"}, 1.5, 0.0000012345678, 0.0},
      {{"1.2345678901", "0.5"}, 1.2345678901, 0.5, 0.0},
      // A comma separates values inside one argument.
      {{"1,2", "3"}, 1.0, 2.0, 0.0},
      {{"1.", ".5"}, 1.0, 0.5, 0.0},
      {{"1e-3", "1.5D+2"}, 1e-3, 150.0, 0.0},
      {{"1.5-3", "7"}, 1.5e-3, 7.0, 0.0},
      // The water-table depth is made absolute in single-time mode only.
      {{"-1.5", "0", "100"}, 1.5, 0.0, 100.0},
      {{"-1.5", "0"}, -1.5, 0.0, 0.0},
      {{"1", "2", "-5"}, 1.0, 2.0, -5.0},
  };
  for (const Conversion& c : cases) {
    ModelState state;
    DriverValues driver;
    convert_arguments(c.args, state, driver);
    EXPECT_EQ(driver.command_line_wtd, c.wtd) << c.args[0];
    EXPECT_EQ(state.gapar.rain, c.rain) << c.args[1];
    EXPECT_EQ(driver.setim, c.setim);
    EXPECT_EQ(driver.mode, c.args.size() == 3 ? RunMode::single_time : RunMode::table);
  }
}

TEST(ArgumentConversion, BadArgumentsEndTheRunWithTheReadersStatus) {
  struct Failure {
    std::vector<std::string_view> args;
    int status;
  };
  const std::vector<Failure> cases = {
      {{"abc", "1"}, 59},     // not a number
      {{"1.2.3", "1"}, 59},   // second decimal point
      {{"1", "1e999"}, 64},   // beyond the double range
      {{"1", ""}, 24},        // too few values
      {{"1", ",", "2"}, 24},  // the comma is a null value: still too few
  };
  for (const Failure& c : cases) {
    ModelState state;
    DriverValues driver;
    try {
      convert_arguments(c.args, state, driver);
      // Reached only when nothing was thrown; without it, a conversion that accepted the bad text
      // would pass unnoticed.
      ADD_FAILURE() << "no failure for " << c.args[0] << " " << c.args[1];
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status, c.status) << c.args[0] << " " << c.args[1];
    }
  }
}

TEST(ArgumentConversion, DiagnosticGoesToTheGivenStream) {
  const std::vector<std::string_view> args = {"abc", "1"};
  testing_support::CapturedStream diagnostics;
  // The stream decides only whether the message is written: both passes must end with status 59.
  for (std::FILE* stream : {diagnostics.get(), static_cast<std::FILE*>(nullptr)}) {
    ModelState state;
    DriverValues driver;
    try {
      convert_arguments(args, state, driver, stream);
      ADD_FAILURE() << "read a word as a real";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status, 59);
    }
  }
  // Once, for the stream; nothing for the null one.
  EXPECT_EQ(diagnostics.text(),
            "kolvat: severe (59): syntax error in a free-form value, unit 1, file command-line "
            "record\n");
}

TEST(ArgumentConversion, InfinityAndNaNAreNumbers) {
  ModelState state;
  DriverValues driver;
  const std::vector<std::string_view> args = {"Infinity", "nan"};
  convert_arguments(args, state, driver);
  // Tested by kind and not by value, because a NaN is unequal even to itself.
  EXPECT_TRUE(std::isinf(driver.command_line_wtd));
  EXPECT_TRUE(std::isnan(state.gapar.rain));
}

}  // namespace
}  // namespace kolvat
