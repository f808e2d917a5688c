// The bytes of whole runs. Every record ends with the build's line end: a
// carriage return and a line feed in the Windows build, a line feed
// elsewhere. No other carriage return is written, and a parameter file reads
// the same with either line end.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/expected_texts.hpp"
#include "support/kolvat_process.hpp"
#include "textio/record_sink.hpp"

namespace kolvat::testing {
namespace {

ProgramResult run(const std::string& parameter_file, std::initializer_list<std::string> args) {
  TempDir dir(current_test_name());
  dir.write("kolvat.iso", parameter_file);
  return run_program(dir.path(), args);
}

// Every line feed is preceded by a carriage return in the Windows build, and
// no carriage return stands anywhere else in any build.
void expect_only_build_line_ends(const std::string& bytes) {
  const bool crlf = line_end == "\r\n";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_EQ(i > 0 && bytes[i - 1] == '\r', crlf) << "line feed at byte " << i;
    } else if (bytes[i] == '\r') {
      EXPECT_TRUE(crlf && i + 1 < bytes.size() && bytes[i + 1] == '\n')
          << "carriage return at byte " << i;
    }
  }
  EXPECT_TRUE(bytes.ends_with(line_end));
}

TEST(LineEnds, UsageText) {
  TempDir dir(current_test_name());
  const ProgramResult result = run_program(dir.path(), {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, usage_text());
}

// Without curve records the report is known in closed form and involves no
// power, exponential or logarithm: every build prints exactly these bytes.
TEST(LineEnds, SingleTimeReportOfAClosedFormSoil) {
  const ProgramResult result = run("1e-5 0.1 0.4 0 0 0\n", {"1.5", "5e-6", "3600"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            lines({
                " Rainfall intensity (m/s)=  5.000000000000000E-006",
                " Time to ponding, tp(s,h)=  0.000000000000000E+000  0.000000000000000E+000",
                " Shift time, to(s,h)=  0.000000000000000E+000  0.000000000000000E+000",
                " Depth to water table saturation (m)=   999.000000000000     ",
                " Time to reach WT, tw(s,h)=   79920000.0000000        22200.0000000000     ",
                " Cum. infiltration at tw(m,cm)=   399.600000000000        39960.0000000000     ",
                "     time(h)      F(cm)       f(cm/h)      z(cm)",
                "------------------------------------------------------",
                "      1.0000      1.8000      1.8000      4.5000",
            }));
}

// The water-table line, the warnings and a whole table.
TEST(LineEnds, TableReportWithWarnings) {
  const ProgramResult result = run("1e-5 0.1 0.4 0 0 0\n1.0\n0 1.0\n", {"1.5", "5e-6"});
  EXPECT_EQ(result.status, 0);
  expect_only_build_line_ends(result.out);
  const std::string head =
      lines({" Water table depth at (m): 1.500", " warning: alpha = 0 !!!",
             " !! Missing code for the soil water characteristic            curve type !!",
             " !! Missing code for the Unsaturated Hydraulic Conductivity Curve Type !!"});
  EXPECT_EQ(result.out.substr(0, head.size()), head);
  std::size_t records = 0;
  for (std::size_t at = 0; (at = result.out.find(line_end, at)) != std::string::npos;
       at += line_end.size()) {
    ++records;
  }
  EXPECT_EQ(records, 4u + 6u + 2u + 210u);
}

// LF, CR LF and, in a file without a line feed, CR alone (old Mac OS
// editors): the same records, so the same report.
TEST(LineEnds, ParameterFileReadsTheSameWithEitherLineEnd) {
  const std::string lf = "1e-5 0.1 0.4 0 0 0\n1.0\n2 0.05 2.0 0.5\n2 3.0 2.0\n1 1.0\n";
  std::string crlf;
  std::string cr;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (char c : lf) cr += c == '\n' ? '\r' : c;
  const ProgramResult from_lf = run(lf, {"1.5", "5e-6", "3600"});
  EXPECT_EQ(from_lf.status, 0);
  EXPECT_NE(from_lf.out.find(" Water table depth at (m): 1.500"), std::string::npos);
  for (const std::string& other : {crlf, cr}) {
    const ProgramResult from_other = run(other, {"1.5", "5e-6", "3600"});
    EXPECT_EQ(from_other.status, 0);
    EXPECT_EQ(from_other.err, from_lf.err);
    EXPECT_EQ(from_other.out, from_lf.out);
  }
}

// The read diagnostic on standard error is a line of that stream, so it ends
// as the platform's text lines do.
TEST(LineEnds, ReadDiagnostic) {
  const ProgramResult result = run("1e-5 0.1 abc 0 0 0\n", {"1.5", "5e-6"});
  EXPECT_EQ(result.status, 59);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with(
      "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso"));
  expect_only_build_line_ends(result.err);
}

}  // namespace
}  // namespace kolvat::testing
