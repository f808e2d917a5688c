// Fixed-layout writes: Fw.d and Iw fields, and the walk through a layout.
#include "textio/fixed_layout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kolvat {
namespace {

// Checks fixed-layout writing from single fields up to complete records. The field tests compare
// fixed_field and integer_field with exact strings from tables of rows like this one. The layout
// tests build a list of items and a list of values, pass both through records_of, and compare the
// resulting records, which shows how the walk consumes values, repeats groups and decides where to
// end. The last test sends the same kind of layout to an in-memory sink to see the line ends as
// well.
struct FixedCase {
  double x;
  int w;
  int d;
  const char* field;
};

TEST(FixedField, RoundsAndAligns) {
  const FixedCase cases[] = {
      {0.5, 6, 3, " 0.500"},
      {12.3456, 6, 3, "12.346"},
      {-1.5, 6, 3, "-1.500"},
      {1.5, 12, 4, "      1.5000"},
      {100.0, 8, 4, "100.0000"},
      {12.0, 5, 0, "  12."},
      // Exact binary values, ties to even.
      {0.0625, 6, 3, " 0.062"},
      {0.1875, 6, 3, " 0.188"},
      {0.35, 6, 1, "   0.3"},  // 0.34999999999999997...
      {2.5, 3, 0, " 2."},
      {3.5, 3, 0, " 4."},
      {-2.5, 3, 0, "-2."},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(fixed_field(c.x, c.w, c.d), c.field);
  }
}

// Width decides what is dropped: 0.5 with three digits needs five columns for "0.500", fits four
// as ".500", and overflows three.
TEST(FixedField, NoMinusOnZeroAndLeadingZeroOnlyWhenThereIsRoom) {
  const FixedCase cases[] = {
      {-0.0001, 6, 3, " 0.000"},
      {-0.0, 12, 4, "      0.0000"},
      {-5e-324, 12, 4, "      0.0000"},
      {-0.4, 3, 0, " 0."},
      {0.5, 4, 3, ".500"},
      {-0.5, 5, 3, "-.500"},
      {-0.5, 6, 3, "-0.500"},
      {0.4, 2, 0, "0."},  // with no fraction digits the zero is required
      {0.4, 1, 0, "*"},
      {0.5, 3, 3, "***"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(fixed_field(c.x, c.w, c.d), c.field);
  }
}

// The spelling of infinity depends on the width: eight columns hold Infinity, three to seven hold
// Inf, and fewer give asterisks. A minus sign raises each limit by one.
TEST(FixedField, OverflowNaNAndInfinity) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const FixedCase cases[] = {
      {123.4, 6, 3, "******"},
      {99.9996, 6, 3, "******"},  // rounds to 100.000
      {-9.9996, 6, 3, "******"},
      {1.0e300, 12, 4, "************"},
      {-std::numeric_limits<double>::max(), 8, 4, "********"},
      {nan, 12, 4, "         NaN"},
      {nan, 3, 1, "NaN"},
      {nan, 2, 1, "**"},
      {inf, 12, 4, "    Infinity"},
      {inf, 8, 4, "Infinity"},
      {inf, 7, 1, "    Inf"},
      {inf, 3, 1, "Inf"},
      {inf, 2, 1, "**"},
      {-inf, 12, 4, "   -Infinity"},
      {-inf, 9, 4, "-Infinity"},
      {-inf, 8, 4, "    -Inf"},
      {-inf, 4, 1, "-Inf"},
      {-inf, 3, 1, "***"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(fixed_field(c.x, c.w, c.d), c.field);
  }
}

// The most negative 32-bit value needs 11 columns, so a width of 10 must give asterisks and not a
// cut number.
TEST(IntegerField, RightAlignsOrFillsWithAsterisks) {
  const struct {
    std::int32_t n;
    int w;
    const char* field;
  } cases[] = {
      {0, 4, "   0"},
      {-12, 4, " -12"},
      {12345, 4, "****"},
      {9999, 4, "9999"},
      {-999, 4, "-999"},
      {-1000, 4, "****"},
      {350, 4, " 350"},
      {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
      {std::numeric_limits<std::int32_t>::min(), 10, "**********"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(integer_field(c.n, c.w), c.field);
  }
}

using Records = std::vector<std::string>;

// Leaving out the values means a write with none. The arrays behind both lists live until the end
// of the calling expression, so the views built here stay valid during the call.
Records records_of(std::initializer_list<LayoutItem> layout,
                   std::initializer_list<LayoutValue> values = {}) {
  return fixed_layout_records(Layout(layout.begin(), layout.size()),
                              std::span<const LayoutValue>(values.begin(), values.size()));
}

TEST(FixedLayout, TextSkipsFieldsAndRecordBreaks) {
  EXPECT_EQ(records_of({lit("a"), nx(2), f(5, 1), slash(), lit("b")}, {1.0}),
            (Records{"a    1.0", "b"}));
  // A break at the end opens one more record, which is kept although nothing is put in it.
  EXPECT_EQ(records_of({lit("a"), slash()}), (Records{"a", ""}));
  EXPECT_EQ(records_of({lit("i="), iw(3), lit(" x="), f(6, 2)}, {std::int32_t{7}, -0.125}),
            (Records{"i=  7 x= -0.12"}));
  // An empty layout still makes one empty record, not zero records.
  EXPECT_EQ(records_of({}), Records{""});
}

// An inner group runs its full count on each pass of the outer one, so the dots come out as two
// sets of three. A count of zero skips the body.
TEST(FixedLayout, RepeatGroupsNest) {
  EXPECT_EQ(
      records_of({group(2), lit("<"), group(3), lit("."), end_group(), lit(">"), end_group()}),
      Records{"<...><...>"});
  EXPECT_EQ(records_of({group(3), lit("-"), end_group()}), Records{"---"});
  EXPECT_EQ(records_of({lit("a"), group(0), lit("b"), end_group(), lit("c")}), Records{"ac"});
}

// The walk stops on reaching a number field, not when the last value is used: text after the last
// filled field is still written, up to the next number field.
TEST(FixedLayout, WriteEndsAtANumberFieldWithNoValueLeft) {
  EXPECT_EQ(records_of({lit("x="), f(5, 1), lit("y")}), Records{"x="});
  EXPECT_EQ(records_of({lit("x="), f(5, 1), lit("y")}, {1.0}), Records{"x=  1.0y"});
  // Later items, record breaks included, are not used.
  EXPECT_EQ(records_of({f(4, 1), lit(","), f(4, 1), slash(), lit("z")}, {1.0}), Records{" 1.0,"});
  // The third pass writes its opening bracket before it finds no value for iw(1), hence the
  // unclosed one at the end.
  EXPECT_EQ(records_of({group(3), lit("("), iw(1), lit(")"), end_group()}, {1, 2}),
            Records{"(1)(2)("});
}

// Each return to the layout starts a new record. Items before the group it returns to are written
// only once, as "v" shows.
TEST(FixedLayout, ValuesLeftAtTheEndTakeTheLayoutAgain) {
  // From the beginning when there is no group.
  EXPECT_EQ(records_of({lit("["), f(4, 1), lit("]")}, {1.0, 2.0, 3.0}),
            (Records{"[ 1.0]", "[ 2.0]", "[ 3.0]"}));
  // From the last outermost group, with its repeat count.
  EXPECT_EQ(records_of({lit("v"), group(2), iw(2), lit(","), end_group()}, {1, 2, 3}),
            (Records{"v 1, 2,", " 3,"}));
  EXPECT_EQ(records_of({group(1), iw(1), end_group(), lit("|"), group(2), iw(1), end_group()},
                       {1, 2, 3, 4, 5}),
            (Records{"1|23", "45"}));
  // The return goes to the outer group, not the inner one. Values 5 and 6 fill its first pass, and
  // the second pass writes "(" and stops for lack of a value.
  EXPECT_EQ(records_of(
                {lit("a"), group(2), lit("("), group(2), iw(1), end_group(), lit(")"), end_group()},
                {1, 2, 3, 4, 5, 6}),
            (Records{"a(12)(34)", "(56)("}));
}

// Going round again would use up no value here, so the write has to end with one left over. In the
// second case the group to return to has a count of zero, which leaves 2 without a field.
TEST(FixedLayout, ValuesThatNoFieldCanTakeAreDropped) {
  EXPECT_EQ(records_of({lit("t")}, {1.0}), Records{"t"});
  EXPECT_EQ(records_of({iw(1), lit(":"), group(0), iw(1), end_group()}, {1, 2}), Records{"1:"});
}

// An integer is converted for a real field, but a real in an integer field gives asterisks, with
// no rounding or cutting.
TEST(FixedLayout, ValueOfTheOtherKind) {
  EXPECT_EQ(records_of({f(5, 1)}, {std::int32_t{3}}), Records{"  3.0"});
  EXPECT_EQ(records_of({iw(3)}, {2.5}), Records{"***"});
}

TEST(FixedWrite, EndsEveryRecordWithTheLineEnd) {
  RecordSink sink = RecordSink::in_memory();
  const LayoutItem layout[] = {lit("a"), slash(), f(4, 1)};
  write_fixed(sink, layout, {0.25});
  // With no values this write stops at the number field after the break, so its second record is
  // empty but still gets a line end.
  write_fixed(sink, layout);
  const std::string end(line_end);
  EXPECT_EQ(sink.captured(), "a" + end + " 0.2" + end + "a" + end + end);
}

}  // namespace
}  // namespace kolvat
