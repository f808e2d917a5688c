// Every fixed-layout record the program writes, as exact text.
#include "report/report_records.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/usage_text.hpp"
#include "report/report_writer.hpp"
#include "textio/record_sink.hpp"

namespace kolvat {
namespace {

// Runs one record builder and returns the text it leaves. The builder takes the string to fill
// first, then the values, so a single helper serves builders with different parameter lists.
template <class Build, class... Values>
std::string record_of(Build build, Values... values) {
  // Starts non-empty so that a builder which appends to the string, rather than replacing its
  // contents, fails the exact comparisons.
  std::string record = "left over";
  build(record, values...);
  return record;
}

TEST(ReportRecords, UsageText) {
  // The two calls must yield iterators into the same sequence, or building the vector from them is
  // undefined.
  const std::vector<std::string_view> usage(records::usage().begin(), records::usage().end());
  EXPECT_EQ(usage, (std::vector<std::string_view>{
                       "Name:    kolvat",
                       "         (Calculate soil infiltration under shallow water table conditions",
                       "         using Salvucci/Chu algorithm)", "Usage:   kolvat WTD rain (setim)",
                       "Options: WTD: water table depth (m)",
                       "         rain: rainfall intensity (m/s), if 0 initial ponding",
                       "         setim: if present, time (s) to print solution",
                       "Version: 1.0 for Unix -Jun. 2017", "Credits: the kolvat developers"}));
  // Between two blank free-form records.
  RecordSink sink = RecordSink::in_memory();
  write_usage(sink);
  // A blank record here is one space followed by the line end, not an empty line.
  const std::string end(line_end);
  EXPECT_TRUE(sink.captured().starts_with(" " + end + "Name:    kolvat" + end));
  EXPECT_TRUE(sink.captured().ends_with("Credits: the kolvat developers" + end + " " + end));
}

// The number takes six columns with three decimals: 9.99999 rounds to 10.000, which fills them and
// leaves no blank after the colon.
TEST(ReportRecords, WaterTableLine) {
  EXPECT_EQ(record_of(records::water_table, 1.2), " Water table depth at (m): 1.200");
  EXPECT_EQ(record_of(records::water_table, 0.0), " Water table depth at (m): 0.000");
  EXPECT_EQ(record_of(records::water_table, 9.99999), " Water table depth at (m):10.000");
}

TEST(ReportRecords, TableHeaderDashesAndRow) {
  const std::string header = record_of(records::table_header);
  EXPECT_EQ(header, "     time(h)      F(cm)       f(cm/h)      z(cm)");
  EXPECT_EQ(header.size(), 48u);
  EXPECT_EQ(record_of(records::dash_line), std::string(54, '-'));
  // Four columns of twelve characters make the 48. Negative zero must print without its sign.
  const std::string row = record_of(records::table_row, 0.5, 1.25, -3.0, -0.0);
  EXPECT_EQ(row, "      0.5000      1.2500     -3.0000      0.0000");
  EXPECT_EQ(row.size(), 48u);
  // Overflow, and the exact binary values: 0.00005 lies just above the tie,
  // 0.00015 just below.
  EXPECT_EQ(record_of(records::table_row, 1.0e7, 1234567.89, 0.00005, 0.00015),
            "************1234567.8900      0.0001      0.0001");
}

TEST(ReportRecords, NonConvergenceRecord) {
  EXPECT_EQ(record_of(records::nonconvergence, std::int32_t{350}, 0.0123),
            "  ERROR: The solution did not converge: iter= 350; error=  0.0123");
}

// Rows take SI values and print hours and centimetres: 3600 s gives 1.0000, 0.02 m gives 2.0000,
// and 1/360000 m/s gives 1.0000 cm/h.
TEST(ReportRecords, TableRowsReuseTheSinksBuffer) {
  RecordSink sink = RecordSink::in_memory();
  ReportWriter report(sink, [](RecordSink&, std::string_view) { return false; });
  report.row({1, Phase::rain_limited, 3600.0, 0.02, 1.0 / 360000.0, 0.04});
  // Taken after the first row, which may itself allocate; an unchanged address after the second
  // row shows that the storage was kept.
  const char* buffer = sink.record_buffer().data();
  report.row({2, Phase::rain_limited, 7200.0, 0.06, 7.0 / 360000.0, 0.08});
  EXPECT_EQ(sink.record_buffer().data(), buffer);
  const std::string end(line_end);
  EXPECT_EQ(sink.captured(), "      1.0000      2.0000      1.0000      4.0000" + end +
                                 "      2.0000      6.0000      7.0000      8.0000" + end);
}

}  // namespace
}  // namespace kolvat
