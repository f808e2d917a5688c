// Storm files: every documented header's units converted as typed_in_si
// converts a typed value, the three line ends, and each bad file refused
// with its line and the exact rule; files that are not regular refused
// without waiting, a link to a regular file read.
#include "sweep/storm_file.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "sweep/unit_conversions.hpp"

namespace kolvat {
namespace {

// Gives the storm a good text holds. A refused text is reported as a non-fatal failure carrying
// its problem, and a stand-by storm of constant rain is returned so the caller still gets a value.
// The caller therefore runs on after a failure, and checks the number of steps before it indexes
// beyond the first.
Storm storm_of(std::string_view text) {
  auto read = read_storm_text(text, "storm.csv");
  if (auto* error = std::get_if<StormFileError>(&read)) {
    ADD_FAILURE() << storm_file_problem(*error);
    return std::get<Storm>(Storm::constant(1.0));
  }
  return std::get<Storm>(std::move(read));
}

// The reverse of storm_of: the problem is the expected result here, so nothing fails inside. A
// text that is accepted gives "read", which matches no expected problem and so shows up in the
// caller's comparison.
std::string problem_of(std::string_view text) {
  auto read = read_storm_text(text, "storm.csv");
  if (auto* error = std::get_if<StormFileError>(&read)) return storm_file_problem(*error);
  return "read";
}

// Goes through each pair of a time unit and a rain unit. The expected values come from typed_in_si
// on the very texts written in the file, and are compared with exact equality, so a conversion in
// the file reader that rounds differently in the last bit fails.
TEST(StormFile, EveryHeadersUnitsConvertAsTypedValuesDo) {
  for (const Unit& time : time_units()) {
    for (const Unit& rain : rain_units()) {
      const std::string header = storm_file_header(time.name, rain.name);
      const Storm storm = storm_of(header + "\n0,0.3\n1.5,18\n2.25,0\n");
      SCOPED_TRACE(header);
      // Fatal, because the loop below indexes three steps.
      ASSERT_EQ(storm.steps().size(), 3u);
      const char* times[] = {"0", "1.5", "2.25"};
      const char* rains[] = {"0.3", "18", "0"};
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(storm.steps()[k].start, *typed_in_si(times[k], time));
        EXPECT_EQ(storm.steps()[k].rain, *typed_in_si(rains[k], rain));
      }
    }
  }
  // The '/' of a unit's name becomes '_' in the header, as a column name carries it.
  EXPECT_EQ(storm_file_header("min", "mm/h"), "time_min,rain_mm_h");
  // One rounding: 0.3 mm/h is the double nearest 0.3 / 3.6e6.
  EXPECT_EQ(storm_of("time_h,rain_mm_h\n0,0.3\n").steps()[0].rain, 8.333333333333334e-08);
  // 0.5 h times 3600 is 1800 s exactly. The first step keeps its own start, which need not be 0.
  EXPECT_EQ(storm_of("time_h,rain_mm_h\n0.5,1\n").steps()[0].start, 1800.0);
}

TEST(StormFile, ReadsEveryLineEndBlankLinesAndAByteOrderMark) {
  // The five texts hold the same two steps. The third ends its lines with a lone CR and has no
  // line end after the last; the fourth has the byte order mark, an empty line, a line of one
  // space and spaces around the values; the fifth quotes its header names. The escape \xBF ends
  // where it should only because 't' is not a hexadecimal digit.
  for (const char* text :
       {"time_s,rain_m_s\n0,5e-6\n600,0\n", "time_s,rain_m_s\r\n0,5e-6\r\n600,0\r\n",
        "time_s,rain_m_s\r0,5e-6\r600,0", "\xEF\xBB\xBFtime_s,rain_m_s\n\n0, 5e-6\n \n600 ,0\n",
        "\"time_s\",\"rain_m_s\"\n0,5e-6\n600,0\n"}) {
    const Storm storm = storm_of(text);
    ASSERT_EQ(storm.steps().size(), 2u) << text;
    EXPECT_EQ(storm.steps()[0].start, 0.0);
    EXPECT_EQ(storm.steps()[0].rain, 5e-6);
    EXPECT_EQ(storm.steps()[1].start, 600.0);
    EXPECT_EQ(storm.steps()[1].rain, 0.0);
  }
}

TEST(StormFile, RefusesEachBadFileWithItsLineAndRule) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // The common ending of the problems that name an unknown header, kept here so that the cases
  // below give only the part that differs.
  const std::string headers =
      "; a storm file's header is time_UNIT,rain_UNIT, the time in s, min, h or d and the rain "
      "in m_s, cm_h, mm_h, mm_d or in_h (e.g. time_s,rain_m_s or time_min,rain_mm_h)";
  for (const Case& c : {
           Case{"",
                "storm.csv: the file is empty; a storm file begins with its header, e.g. "
                "time_s,rain_m_s"},
           Case{"\n\r\n",
                "storm.csv: the file is empty; a storm file begins with its header, "
                "e.g. time_s,rain_m_s"},
           Case{"time_s,rain_m_s\n",
                "storm.csv: no steps after the header; a storm needs at least one step"},
           Case{"time,rain\n0,1e-6\n", "storm.csv:1: the header is \"time,rain\""},
           Case{"time_s,rain_mm/h\n0,1\n", "storm.csv:1: the header is \"time_s,rain_mm/h\""},
           Case{"rain_m_s,time_s\n0,1\n", "storm.csv:1: the header is \"rain_m_s,time_s\""},
           Case{"time_s,rain_m_s,site\n0,1,a\n",
                "storm.csv:1: the header is \"time_s,rain_m_s,site\""},
           Case{"time_s;rain_m_s\n0;1,5\n",
                "storm.csv:1: the header \"time_s;rain_m_s\" separates its columns with "
                "semicolons; a storm file separates them with commas, and writes decimals with "
                "a point"},
           Case{"time_s,rain_mm_h\n0;1,5\n",
                "storm.csv:2: \"0;1,5\" separates its values with a semicolon; separate the "
                "time and the rain with a comma, and write decimals with a point"},
           Case{"time_s,rain_mm_h\n0,1,5\n",
                "storm.csv:2: \"0,1,5\" has 3 fields, not 2: are its decimals written with a "
                "comma? A comma separates the time from the rain; write decimals with a point "
                "(1.5, not 1,5)"},
           Case{"time_s,rain_mm_h\n0\n",
                "storm.csv:2: \"0\" has 1 field; a line of a storm file has two, the time and "
                "the rain"},
           Case{"time_s,rain_mm_h\n0,1,x\n",
                "storm.csv:2: \"0,1,x\" has 3 fields; a line of a storm file has two, the time "
                "and the rain"},
           Case{"time_s,rain_mm_h\n0,1\n60,heavy\n", "storm.csv:3: rain \"heavy\" is not a number"},
           Case{"time_s,rain_mm_h\n,1\n", "storm.csv:2: time \"\" is not a number"},
           Case{"time_s,rain_mm_h\n0,1 2\n", "storm.csv:2: rain \"1 2\" is not a number"},
           Case{"time_s,rain_mm_h\n-60,1\n", "storm.csv:2: time \"-60\" is negative"},
           Case{"time_s,rain_mm_h\n0,-1\n", "storm.csv:2: rain \"-1\" is negative"},
           Case{"time_s,rain_mm_h\n0,nan\n", "storm.csv:2: rain \"nan\" is not a finite number"},
           Case{"time_s,rain_mm_h\ninf,1\n", "storm.csv:2: time \"inf\" is not a finite number"},
           Case{"time_d,rain_mm_h\n1e307,1\n",
                "storm.csv:2: time \"1e307\" is not a finite number in s"},
           Case{"time_s,rain_mm_h\n0,1\n\n60,2\n60.0,3\n",
                "storm.csv:5: time \"60.0\" is not later than the time of line 4; the steps' "
                "times increase"},
           Case{"time_s,rain_mm_h\n0,1\n60,2\n30,3\n",
                "storm.csv:4: time \"30\" is not later than the time of line 3; the steps' "
                "times increase"},
       }) {
    const std::string problem = problem_of(c.text);
    const std::string wanted = c.problem;
    // The last character selects the ending, so a new case whose whole problem ends in a quotation
    // mark would have the header text added as well.
    if (wanted.back() == '"') {  // a header: the documented ones follow
      EXPECT_EQ(problem, wanted + headers) << c.text;
    } else {
      EXPECT_EQ(problem, wanted) << c.text;
    }
  }
}

TEST(StormFile, AProblemShowsTheFileNameAndTextEscaped) {
  // Both the file's name and the quoted value hold a control character, a line feed and an escape.
  // Each must come out as \x and two capital hexadecimal digits, which keeps the problem on one
  // line.
  auto read = read_storm_text("time_s,rain_m_s\n0,\x1b[2J\n", "my\nstorm.csv");
  EXPECT_EQ(storm_file_problem(std::get<StormFileError>(read)),
            "my\\x0Astorm.csv:2: rain \"\\x1B[2J\" is not a number");
}

#if !defined(_WIN32)
// Gives each test a folder named by the process id, so test processes running at the same time do
// not share one.
class StormFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kolvat-storm-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  // Runs after a fatal failure too. Links are removed themselves, not followed.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Success gives the number of steps, so a test sees that the contents were read and not merely
  // that the file was accepted.
  std::string problem(const std::filesystem::path& path) {
    auto read = read_storm_file(path);
    if (auto* error = std::get_if<StormFileError>(&read)) return storm_file_problem(*error);
    return "read " + std::to_string(std::get<Storm>(read).steps().size()) + " steps";
  }
  std::filesystem::path folder_;
};

TEST_F(StormFileOnDisk, ReadsARegularFileOrALinkToOneAndRefusesTheRest) {
  const auto file = folder_ / "storm.csv";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is read.
  std::ofstream(file) << "time_min,rain_mm_h\n0,12\n30,0\n";
  const auto link = folder_ / "link.csv";
  std::filesystem::create_symlink(file, link);
  const auto fifo = folder_ / "fifo.csv";
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(problem(file), "read 2 steps");
  EXPECT_EQ(problem(link), "read 2 steps");
  EXPECT_EQ(problem(fifo), fifo.string() + ": a FIFO, not a regular file");
  EXPECT_EQ(problem(folder_), folder_.string() + ": a directory, not a regular file");
  EXPECT_EQ(problem(folder_ / "missing.csv"),
            (folder_ / "missing.csv").string() + ": no such file");
  const auto large = folder_ / "large.csv";
  std::ofstream(large) << "time_s,rain_m_s\n";
  // Extends the file to one byte over the limit without writing the contents. The expected text
  // spells out both sizes, 67108864 being 64 times 1024 times 1024, so a change of the limit must
  // be made there too.
  std::filesystem::resize_file(large, largest_storm_file + 1);
  EXPECT_EQ(problem(large), large.string() +
                                ": a file of 67108865 bytes, more than the 67108864 "
                                "allowed");
}
#endif

}  // namespace
}  // namespace kolvat
