// The executable's own ends: the usage text and the read diagnostics, as a
// script sees them (standard output, standard error, exit status).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

#include "support/expected_texts.hpp"
#include "support/kolvat_process.hpp"
#include "textio/record_sink.hpp"

namespace kolvat::testing {
namespace {

// Standard error as lines ending in line feeds, on every build.
std::string without_carriage_returns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(Executable, PrintsTheUsageTextForAWrongArgumentCount) {
  const std::string usage = usage_text();
  TempDir dir(current_test_name());
  for (const auto& args :
       {std::initializer_list<std::string>{}, std::initializer_list<std::string>{"1.5"},
        std::initializer_list<std::string>{"1", "2", "3", "4"}}) {
    const ProgramResult result = run_program(dir.path(), args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, usage);
    EXPECT_EQ(result.err, "");
  }
}

TEST(Executable, ReadFailuresPrintOneDiagnosticAndExitWithItsNumber) {
  struct Case {
    std::initializer_list<std::string> args;
    const char* parameter_file;  // nullptr: no kolvat.iso
    int status;
    std::string diagnostic;
    std::string out = "";  // what was printed before the failure
  };
  const Case cases[] = {
      {{"abc", "1"}, "1e-5 0.1 0.4 0 0 0\n", 59, "severe (59)"},
      {{"1.5", "1e999"}, "1e-5 0.1 0.4 0 0 0\n", 64, "severe (64)"},
      {{"1.5", ","}, "1e-5 0.1 0.4 0 0 0\n", 24, "severe (24)"},  // a null value
      {{"1.5", "1e-6"}, nullptr, 29, "severe (29): file not found, unit 7, file kolvat.iso"},
      {{"1.5", "1e-6"}, "1e-5 0.1\n", 24, "severe (24)"},
      // The water-table line comes before the retention record is read.
      {{"1.5", "1e-6"},
       "1e-5 0.1 0.4 0 0 0\n1.5\n1.5 0.1 3 1.5 0.3\n",
       64,
       "severe (64)",
       " Water table depth at (m): 1.500" + std::string(line_end)},
  };
  for (const Case& c : cases) {
    TempDir dir(current_test_name());
    if (c.parameter_file != nullptr) dir.write("kolvat.iso", c.parameter_file);
    const ProgramResult result = run_program(dir.path(), c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_NE(result.err.find(c.diagnostic), std::string::npos) << result.err;
    const std::string first_line = result.err.substr(0, result.err.find('\n') + 1);
    if (c.status == 29) {
      // A second line names the folder the file was looked for in.
      const std::string folder = std::filesystem::canonical(dir.path()).string();
      EXPECT_EQ(without_carriage_returns(result.err.substr(first_line.size())),
                "kolvat: kolvat.iso was looked for in " + folder + "\n");
    } else {
      EXPECT_EQ(first_line, result.err) << "one line: " << result.err;
    }
  }
}

// An argument the input checks refuse ends kolvat before the run, with a
// line naming it and its value for each, and status 2: nothing is printed,
// and the parameter file is not even opened (there is none here).
TEST(Executable, RefusesANegativeRainOrTimeAndNonFiniteArgumentsWithStatus2) {
  const std::string rain_rule =
      ": a rainfall intensity cannot be negative (0: ponded from the start)";
  const std::string time_rule =
      ": a time cannot be negative: times count from the start of the rain";
  const std::string refused = "kolvat: severe (2): refused argument, ";
  const std::string end(line_end);
  struct Case {
    std::initializer_list<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"1.5", "-1e-6"}, refused + "rain = -1e-06 m/s" + rain_rule + end},
      {{"1.5", "5e-6", "-100"}, refused + "setim = -100 s" + time_rule + end},
      {{"NaN", "5e-6"}, refused + "WTD = nan m: not a finite number" + end},
      {{"1.5", "Inf", "-Infinity"},
       refused + "rain = inf m/s: not a finite number" + end + refused +
           "setim = -inf s: not a finite number" + end},
      // A comma separates two values: the rain here is the -2 of argument 1.
      {{"1,-2", "3"}, refused + "rain = -2 m/s" + rain_rule + end},
  };
  TempDir dir(current_test_name());
  for (const Case& c : cases) {
    const ProgramResult result = run_program(dir.path(), c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
}

// What the checks find in a soil and its water table is a warning on
// standard error, one line each; the report is the one documented, its
// own warnings included, and so is the status.
TEST(Executable, WarnsOfASoilThatBreaksRulesAndRunsIt) {
  TempDir dir(current_test_name());
  dir.write("kolvat.iso", "2.9e-6 0.1 43 0 0 0\n1.0\n1 0.05 2.0 0.9 0.5\n1 0.5\n1 1.0\n");
  const ProgramResult warned = run_program(dir.path(), {"1.5", "0", "3600"});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err,
            lines({"kolvat: warning: ths = 43 m3/m3: the saturated water content must be at most 1 "
                   "(a fraction, not a percentage)",
                   "kolvat: warning: n = 0.9: the van Genuchten n must be greater than 1"}));
  EXPECT_EQ(warned.out.substr(0, warned.out.find("Rainfall")),
            lines({" Water table depth at (m): 1.500", " warning: vnmvg<1 !!!"}) + " ");
}

// A file written with decimal commas runs as it reads, with a warning that
// names the fix before the soil's own findings; one of semicolons fails to
// read, with the warning before its diagnostic. A rain far beyond any that
// falls (mm/h typed where m/s is read) runs as typed, and says so.
// An argument with a decimal comma reads as two numbers (1.5 0,000005 is
// the table of a surface ponded from the start, rain 0, the 5 left over):
// kolvat runs it as read and says so first; a comma between two whole numbers of the record, as in
// 1.5,5e-6, is no decimal comma.
TEST(Executable, WarnsOfAnArgumentWrittenWithADecimalComma) {
  TempDir dir(current_test_name());
  dir.write("kolvat.iso",
            read_file_bytes(std::string(KOLVAT_SOURCE_DIR) + "/examples/loam/kolvat.iso"));
  const ProgramResult comma = run_program(dir.path(), {"1.5", "0,000005"});
  const ProgramResult as_read = run_program(dir.path(), {"1.5", "0"});
  EXPECT_EQ(comma.status, 0);
  EXPECT_EQ(comma.out, as_read.out);
  EXPECT_EQ(without_carriage_returns(comma.err),
            "kolvat: warning: argument 2 '0,000005': the numbers look written with decimal "
            "commas, but a comma separates values: 0,000005 reads as 0 and 000005; write a "
            "decimal point (0.000005)\n" +
                without_carriage_returns(as_read.err));
  const ProgramResult record = run_program(dir.path(), {"1.5,5e-6", "3600"});
  EXPECT_EQ(record.err, "");
}

TEST(Executable, WarnsOfAFileWrittenWithDecimalCommasOrSemicolons) {
  const std::string loam =
      "2.888888888888889e-6 0.0889 0.43 0.078 0.0 0.0\n1.5\n1 0.078 3.6 1.56 0.358974358974359\n"
      "1 0.358974358974359\n1 1.0\n";
  std::string commas = loam;
  std::string semicolons = loam;
  for (char& c : commas) c = c == '.' ? ',' : c;
  for (char& c : semicolons) c = c == ' ' ? ';' : c;
  TempDir dir(current_test_name());
  dir.write("kolvat.iso", commas);
  const ProgramResult comma_run = run_program(dir.path(), {"1.5", "5e-6", "3600"});
  EXPECT_EQ(comma_run.status, 0);
  EXPECT_TRUE(comma_run.out.starts_with(" Water table depth at (m): 1.500")) << comma_run.out;
  EXPECT_TRUE(without_carriage_returns(comma_run.err)
                  .starts_with("kolvat: warning: record 1 '2,888888888888889e-6 0,0889 0,43 0,078 "
                               "0,0 0,0': the numbers "
                               "look written with decimal commas, but a comma separates values: "
                               "2,888888888888889e-6 "
                               "reads as 2 and 888888888888889e-6; write a decimal point "
                               "(2.888888888888889e-6) (and 4 "
                               "more records alike)\nkolvat: warning: thr = 0 m3/m3"))
      << comma_run.err;

  dir.write("kolvat.iso", semicolons);
  const ProgramResult semicolon_run = run_program(dir.path(), {"1.5", "5e-6", "3600"});
  EXPECT_EQ(semicolon_run.status, 59);
  EXPECT_EQ(semicolon_run.out, "");
  const std::string first = semicolon_run.err.substr(0, semicolon_run.err.find('\n') + 1);
  EXPECT_NE(first.find("values separated by semicolons"), std::string::npos) << first;
  EXPECT_TRUE(semicolon_run.err.substr(first.size()).starts_with("kolvat: severe (59)"))
      << semicolon_run.err;

  dir.write("kolvat.iso", loam);
  const ProgramResult heavy_rain = run_program(dir.path(), {"1.5", "18", "3600"});
  EXPECT_EQ(heavy_rain.status, 0);
  EXPECT_TRUE(heavy_rain.out.starts_with(" Water table depth at (m): 1.500")) << heavy_rain.out;
  EXPECT_EQ(without_carriage_returns(heavy_rain.err),
            "kolvat: warning: rain = 18 m/s: more than 1e-3 m/s (3600 mm/h), beyond any recorded "
            "rainfall: the rain is in m/s (5 mm/h is 1.3888888888888888e-06 m/s)\n");
}

#if !defined(_WIN32)
// A parameter file that is not a regular file, or far too large for one,
// ends the run at once with its diagnostic, before anything is printed: a
// FIFO with no writer does not hold the run, nor does /dev/zero keep it
// reading. Each run is under `timeout`, which would end it with 137.
TEST(Executable, RefusesAParameterFileThatIsNoRegularFileOrTooLarge) {
  TempDir dir(current_test_name());
  const std::filesystem::path file = dir.path() / "kolvat.iso";
  struct Case {
    std::string what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a FIFO, not a regular file", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
      {"a character device, not a regular file",
       [&] { std::filesystem::create_symlink("/dev/zero", file); }},
      {"a directory, not a regular file", [&] { std::filesystem::create_directory(file); }},
      {"a file of 2097152 bytes, more than the 1048576 allowed",
       [&] {
         // A sound soil, padded with blanks to 2 MiB.
         const std::string soil = "2.9e-6 0.09 0.43 0 0 0\n";
         dir.write("kolvat.iso", soil + std::string(2 * 1024 * 1024 - soil.size(), ' '));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    c.make();
    const ProgramResult result =
        run_program(dir.path(), {"-s", "KILL", "20", KOLVAT_EXE, "1.5", "5e-6"}, "timeout");
    EXPECT_EQ(result.status, 39);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "kolvat: severe (39): error during read, unit 7, file kolvat.iso: " + c.what + "\n");
  }
}

// A socket, which no open reads, and a file its reader may not read: the
// diagnostic says why, with the status of a failed read. As root, who reads
// every file, the run is made as the user nobody.
TEST(Executable, SaysWhyAParameterFileCannotBeOpened) {
  TempDir dir(current_test_name());
  const std::filesystem::path file = dir.path() / "kolvat.iso";
  {
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket_fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(file.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, file.c_str());
    ASSERT_EQ(bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(socket_fd);
  }
  const ProgramResult socket_run = run_program(dir.path(), {"1.5", "5e-6"});
  EXPECT_EQ(socket_run.status, 39);
  EXPECT_EQ(socket_run.err,
            "kolvat: severe (39): error during read, unit 7, file kolvat.iso: a socket, not a "
            "regular file\n");

  std::filesystem::remove(file);
  dir.write("kolvat.iso", "2.9e-6 0.09 0.43 0 0 0\n");
  chmod(file.c_str(), 0);
  const ProgramResult denied = geteuid() == 0
                                   ? run_program(dir.path(),
                                                 {"--reuid=65534", "--regid=65534",
                                                  "--clear-groups", KOLVAT_EXE, "1.5", "5e-6"},
                                                 "setpriv")
                                   : run_program(dir.path(), {"1.5", "5e-6"});
  EXPECT_EQ(denied.status, 39);
  EXPECT_EQ(denied.out, "");
  EXPECT_EQ(denied.err,
            "kolvat: severe (39): error during read, unit 7, file kolvat.iso: permission denied\n");
}
#endif

}  // namespace
}  // namespace kolvat::testing
