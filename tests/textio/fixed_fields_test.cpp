// The number fields of fixed-layout records: Fw.d and Iw.
#include "textio/fixed_fields.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace kolvat {
namespace {

// Compares the complete text that fixed_field and integer_field return, so padding, sign and digit
// count all have to match. Real cases are FixedCase rows: a value, its width w, its fraction digit
// count d and the expected field, which is w characters long in each row. Rows share no state, so
// one can be added or moved without touching the others.
struct FixedCase {
  double x;
  int w;
  int d;
  const char* field;
};

// A tie goes to the even last digit: 0.0625 lies halfway between 0.062 and 0.063 and gives 0.062,
// while 0.1875 gives 0.188. With d = 0 the point is still printed.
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

// The sign is settled after rounding, so -0.0001 with three digits prints as plain zero. When
// columns run short the leading zero goes before the minus: -0.5 in five columns is "-.500".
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

// Overflow is judged on the rounded text: -9.9996 becomes -10.000, seven characters for six
// columns. Infinity shortens to Inf before asterisks are used.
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

// The minus sign takes a column, so -999 fits in four and -1000 does not.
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

}  // namespace
}  // namespace kolvat
