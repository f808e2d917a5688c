// Every line layout the program writes, as exact text.
#include "report/report_layouts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kolvat {
namespace {

using Records = std::vector<std::string>;

// The span refers to the initializer list's own array, which lives only until the call is over, so
// it must not be kept. The empty default serves layouts that are text alone.
Records records_of(Layout layout, std::initializer_list<LayoutValue> values = {}) {
  return fixed_layout_records(layout, std::span<const LayoutValue>(values.begin(), values.size()));
}

// One layout can yield several records: the purpose gives two and the options three.
TEST(Layouts, UsageText) {
  EXPECT_EQ(records_of(layouts::usage_name), Records{"Name:    kolvat"});
  EXPECT_EQ(records_of(layouts::usage_purpose),
            (Records{"         (Calculate soil infiltration under shallow water table conditions",
                     "         using Salvucci/Chu algorithm)"}));
  EXPECT_EQ(records_of(layouts::usage_synopsis), Records{"Usage:   kolvat WTD rain (setim)"});
  EXPECT_EQ(records_of(layouts::usage_options),
            (Records{"Options: WTD: water table depth (m)",
                     "         rain: rainfall intensity (m/s), if 0 initial ponding",
                     "         setim: if present, time (s) to print solution"}));
  EXPECT_EQ(records_of(layouts::usage_version), Records{"Version: 1.0 for Unix -Jun. 2017"});
  EXPECT_EQ(records_of(layouts::usage_credits), Records{"Credits: the kolvat developers"});
}

TEST(Layouts, WaterTableLine) {
  EXPECT_EQ(records_of(layouts::water_table_line, {1.2}),
            Records{" Water table depth at (m): 1.200"});
  EXPECT_EQ(records_of(layouts::water_table_line, {0.0}),
            Records{" Water table depth at (m): 0.000"});
  // Rounding to three decimals carries 9.99999 up to 10.000, which fills the six-character field
  // and leaves no blank after the colon.
  EXPECT_EQ(records_of(layouts::water_table_line, {9.99999}),
            Records{" Water table depth at (m):10.000"});
}

// Four fields of twelve characters give the 48 that the header also has. With four decimals
// 1234567.89 fills its field exactly, while 1.0e7 would need thirteen characters and turns into
// asterisks. Negative zero prints without a sign.
TEST(Layouts, TableHeaderDashesAndRow) {
  const Records header = records_of(layouts::table_header);
  EXPECT_EQ(header, Records{"     time(h)      F(cm)       f(cm/h)      z(cm)"});
  EXPECT_EQ(header[0].size(), 48u);
  EXPECT_EQ(records_of(layouts::dash_line), Records{std::string(54, '-')});
  const Records row = records_of(layouts::table_row, {0.5, 1.25, -3.0, -0.0});
  EXPECT_EQ(row, Records{"      0.5000      1.2500     -3.0000      0.0000"});
  EXPECT_EQ(row[0].size(), 48u);
  // Overflow, and the exact binary values: 0.00005 lies just above the tie,
  // 0.00015 just below.
  EXPECT_EQ(records_of(layouts::table_row, {1.0e7, 1234567.89, 0.00005, 0.00015}),
            Records{"************1234567.8900      0.0001      0.0001"});
}

// The values must follow the layout's order, the integer count first and then the error, which is
// right-aligned in eight characters.
TEST(Layouts, NonConvergenceRecord) {
  EXPECT_EQ(records_of(layouts::nonconvergence, {std::int32_t{350}, 0.0123}),
            Records{"  ERROR: The solution did not converge: iter= 350; error=  0.0123"});
}

TEST(Layouts, TableRowsReuseTheSinksBuffer) {
  RecordSink sink = RecordSink::in_memory();
  write_fixed(sink, layouts::table_row, {1.0, 2.0, 3.0, 4.0});
  // Taken after the first row, since that write may still allocate. The second row is just as
  // long, so the storage must stay where it is.
  const char* buffer = sink.record_buffer().data();
  write_fixed(sink, layouts::table_row, {5.0, 6.0, 7.0, 8.0});
  EXPECT_EQ(sink.record_buffer().data(), buffer);
  const std::string end(line_end);
  // The captured text shows that reusing the buffer neither loses the first row nor mixes it into
  // the second.
  EXPECT_EQ(sink.captured(), "      1.0000      2.0000      3.0000      4.0000" + end +
                                 "      5.0000      6.0000      7.0000      8.0000" + end);
}

}  // namespace
}  // namespace kolvat
