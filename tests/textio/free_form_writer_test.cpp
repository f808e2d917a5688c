// Free-form writes: the 24-character real field and the records of a write.
#include "textio/free_form_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kolvat {
namespace {

// Checks free-form output at three levels: the text of one real, the way items are packed into
// records, and the bytes that reach a sink. Reals are compared with exact 24-character fields from
// a table of these rows. The record tests then use free_form_real itself to build their expected
// text, so they depend on the table test for the digits and check only placement, blanks and
// breaks.
struct RealCase {
  double x;
  const char* field;
};

TEST(FreeFormReal, RendersFixedAndExponentForms) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const RealCase cases[] = {
      {1.0, "   1.00000000000000     "},
      {0.5, "  0.500000000000000     "},
      {-2.5, "  -2.50000000000000     "},
      {1234.5678, "   1234.56780000000     "},
      {0.01, "  1.000000000000000E-002"},
      {1.0e-6, "  1.000000000000000E-006"},
      {-3.0e20, " -3.000000000000000E+020"},
      {123456789012345678.0, "  1.234567890123457E+017"},
      {2.0 / 3.0, "  0.666666666666667     "},
      // Where the two forms meet.
      {0.1, "  0.100000000000000     "},
      {0.09, "  9.000000000000000E-002"},
      {std::nextafter(0.1, 0.0), "  0.100000000000000     "},  // rounds up to 0.1
      {1.0e15, "  1.000000000000000E+015"},
      {999999999999999.0, "   999999999999999.     "},
      {999999999999999.5, "  1000000000000000.     "},  // carries into a 16th digit
      {99999.99999999999, "  100000.0000000000     "},
      {0.9999999999999999, "   1.00000000000000     "},
      // The exact binary value is rounded, not its shortest decimal.
      {0.0999999999999994, "  9.999999999999939E-002"},
      // Exact ties go to the even digit.
      {1.000030517578125, "   1.00003051757812     "},
      {1.000091552734375, "   1.00009155273438     "},
      {0.010005950927734375, "  1.000595092773438E-002"},
      {0.010013580322265625, "  1.001358032226562E-002"},
      // Extremes.
      {5e-324, "  4.940656458412465E-324"},
      {-1.0e-300, " -1.000000000000000E-300"},
      {-std::numeric_limits<double>::max(), " -1.797693134862316E+308"},
      {0.0, "  0.000000000000000E+000"},
      {-0.0, "  0.000000000000000E+000"},
      {nan, "                     NaN"},
      {inf, "                Infinity"},
      {-inf, "               -Infinity"},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string field = free_form_real(c.x);
    EXPECT_EQ(field, c.field);
    // The column sums in the record tests below rely on this width.
    EXPECT_EQ(field.size(), 24u);
  }
}

std::vector<std::string> records_of(std::initializer_list<FreeFormItem> items) {
  return free_form_records(std::span<const FreeFormItem>(items.begin(), items.size()));
}

TEST(FreeFormRecords, TextGetsOneLeadingBlankAndNothingIsAddedBetweenItems) {
  // A write with no items still produces one record, holding just the leading blank.
  EXPECT_EQ(records_of({}), std::vector<std::string>{" "});
  EXPECT_EQ(records_of({"Water Table at the surface!!"}),
            std::vector<std::string>{" Water Table at the surface!!"});
  EXPECT_EQ(records_of({"Rainfall intensity (m/s)=", 1.0e-6}),
            std::vector<std::string>{" Rainfall intensity (m/s)=  1.000000000000000E-006"});
  // Blank-padded texts run together; a full 12-character text touches the next.
  EXPECT_EQ(records_of({"0.5         ", "1e-6        "}),
            std::vector<std::string>{" 0.5         1e-6        "});
  EXPECT_EQ(records_of({"1.2345678901", "0.5         "}),
            std::vector<std::string>{" 1.23456789010.5         "});
  // The blank belongs to the record and not to each text, so two empty texts give one blank.
  EXPECT_EQ(records_of({"", ""}), std::vector<std::string>{" "});
}

// No extra blank is put before a real that starts a record. The adjacent literals join into one
// string, so this expects a single record of 72 characters, not three records.
TEST(FreeFormRecords, RealsBringTheirOwnBlanks) {
  EXPECT_EQ(records_of({0.0, 1.0, -2.5}), std::vector<std::string>{"  0.000000000000000E+000"
                                                                   "   1.00000000000000     "
                                                                   "  -2.50000000000000     "});
}

TEST(FreeFormRecords, SummaryLineWithTwoRealsFills79Characters) {
  // The pairs mix fixed, exponent, NaN and negative zero fields, since the length must not depend
  // on the values: 1 blank + 30 characters of text + 2 * 24 = 79.
  const double pairs[][2] = {{0.0123, 1.23},
                             {1.0e-3, 0.1},
                             {-3.0e20, -3.0e22},
                             {std::numeric_limits<double>::quiet_NaN(), -0.0}};
  for (const auto& pair : pairs) {
    const auto records = records_of({"Cum. infiltration at tw(m,cm)=", pair[0], pair[1]});
    // Stops the test on a wrong count, because records[0] below would be out of range for an empty
    // result.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size(), 79u);
    EXPECT_EQ(records[0], " Cum. infiltration at tw(m,cm)=" + free_form_real(pair[0]) +
                              free_form_real(pair[1]));
  }
}

// The leading blank counts towards the 80 columns: 1 + 49 + 30 = 80 fits, and 1 + 50 + 30 = 81
// does not. An item that does not fit moves whole to the next record and is never split.
TEST(FreeFormRecords, ItemsThatDoNotFitStartANewRecord) {
  const std::string text49(49, 'a');
  const std::string text30(30, 'b');
  const std::string text55(55, 'c');
  const std::string text56(56, 'd');
  // A text exactly filling the 80 columns stays; one more column breaks.
  EXPECT_EQ(records_of({text49, text30}), std::vector<std::string>{" " + text49 + text30});
  EXPECT_EQ(records_of({text49 + "a", text30}),
            (std::vector<std::string>{" " + text49 + "a", " " + text30}));
  // A real needs 24 columns.
  EXPECT_EQ(records_of({text55, 1.0}),
            std::vector<std::string>{" " + text55 + free_form_real(1.0)});
  // Here 1 + 56 + 24 = 81, so the real moves on, and its record starts with the field's own blanks
  // only.
  EXPECT_EQ(records_of({text56, 1.0}),
            (std::vector<std::string>{" " + text56, free_form_real(1.0)}));
  // Four reals after a short text: the fourth goes to a record of its own,
  // and a text after it follows with no leading blank.
  const std::string f = free_form_real(0.5);
  // Three reals bring the first record to 1 + 1 + 72 = 74 columns, too many for a fourth.
  EXPECT_EQ(records_of({"x", 0.5, 0.5, 0.5, 0.5, "y"}),
            (std::vector<std::string>{" x" + f + f + f, f + "y"}));
}

// Both writes go to one sink, so the captured text also shows that the second begins on a fresh
// record.
TEST(FreeFormWrite, EndsEveryRecordWithTheLineEnd) {
  RecordSink sink = RecordSink::in_memory();
  write_free_form(sink, {});
  write_free_form(sink, {"Shift time, to(s,h)=", 0.0, 0.0});
  const std::string zero = free_form_real(0.0);
  const std::string end(line_end);
  EXPECT_EQ(sink.captured(), " " + end + " Shift time, to(s,h)=" + zero + zero + end);
}

}  // namespace
}  // namespace kolvat
