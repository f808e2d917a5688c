// Numbers as the free-form reader takes them: the scan that tells a syntax
// error, then the conversion for a real or an integer target.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "test_support.hpp"
#include "textio/number_conversion.hpp"
#include "textio/number_scanner.hpp"

namespace kolvat {
namespace {

// Checks how a word of text becomes a double or a 32-bit integer, and at which stage a bad word is
// refused. Each word goes through scan_number first, and only a result with syntax_ok set reaches
// convert_real or convert_integer. An empty optional from the conversion is then a different
// failure from a refused scan. Tables of words with their expected outcomes drive one
// parameterized test per target type, while NaN and very long mantissas, which don't suit a table
// of exact values, have tests of their own.
enum class Outcome { value, syntax, conversion };

// Writes value only when it returns Outcome::value; on either failure the caller's variable keeps
// what it held.
Outcome real_outcome(const std::string& word, double& value) {
  const ScannedNumber number = scan_number(word);
  if (!number.syntax_ok) return Outcome::syntax;
  const std::optional<double> real = convert_real(number);
  // Asks whether the optional holds a number, not whether the number is nonzero, so a converted
  // 0.0 still counts as a value.
  if (!real) return Outcome::conversion;
  value = *real;
  return Outcome::value;
}

struct RealCase {
  std::string word;
  Outcome outcome;
  // Compared only when outcome is value, so rows that expect a failure leave it out.
  double value = 0.0;
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// RealCase. Going through case_name keeps control bytes, such as the NUL in one of the words, out
// of the test output.
void PrintTo(const RealCase& c, std::ostream* out) {
  *out << testing_support::case_name(c.word);
}

class RealWords : public testing::TestWithParam<RealCase> {};

TEST_P(RealWords, ScanAndConvert) {
  const RealCase& c = GetParam();
  // A start value that no row expects, so a success reported without a write to value would fail
  // the comparison below.
  double value = 12345.0;
  ASSERT_EQ(real_outcome(c.word, value), c.outcome) << c.word;
  // A plain comparison of doubles would take 0.0 and -0.0 as equal and miss a lost sign in rows
  // such as "-0" and "-1e-400".
  if (c.outcome == Outcome::value) {
    // Bit for bit: the nearest double, with its sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.value))
        << c.word << " gave " << value;
  }
}

constexpr double dbl_max = std::numeric_limits<double>::max();
constexpr double inf = std::numeric_limits<double>::infinity();

// The two ends of the range differ: too large is a failed conversion, too small is a zero that
// keeps its sign. The largest double is about 1.79769313486231571e308 and the point halfway to the
// next step about 1.79769313486231581e308, so a mantissa ending in 158 still rounds down to
// dbl_max while 159 is out of range. A zero mantissa gives zero whatever its exponent. The word
// with a NUL needs its explicit length, since a plain literal would end at the NUL and read as a
// valid "1".
INSTANTIATE_TEST_SUITE_P(
    Table, RealWords,
    testing::Values(
        // Mantissa forms; an integer is a real.
        RealCase{"7", Outcome::value, 7.0}, RealCase{"1.", Outcome::value, 1.0},
        RealCase{".5", Outcome::value, 0.5}, RealCase{"-.5", Outcome::value, -0.5},
        RealCase{"+3", Outcome::value, 3.0}, RealCase{"0.1", Outcome::value, 0.1},
        RealCase{"-0", Outcome::value, -0.0}, RealCase{"000.000", Outcome::value, 0.0},
        // Exponents: E, D, Q in either case, or a sign alone.
        RealCase{"1e-3", Outcome::value, 1e-3}, RealCase{"1E-3", Outcome::value, 1e-3},
        RealCase{"1.0d-3", Outcome::value, 1e-3}, RealCase{"1.0D-3", Outcome::value, 1e-3},
        RealCase{"1q2", Outcome::value, 100.0}, RealCase{"1Q+2", Outcome::value, 100.0},
        RealCase{"1.5D+2", Outcome::value, 150.0}, RealCase{"1.5-3", Outcome::value, 1.5e-3},
        RealCase{"1.5+3", Outcome::value, 1500.0}, RealCase{"2.-1", Outcome::value, 0.2},
        RealCase{"-2.5e0", Outcome::value, -2.5},
        // The words, any case, optional sign.
        RealCase{"inf", Outcome::value, inf}, RealCase{"-Infinity", Outcome::value, -inf},
        RealCase{"+INF", Outcome::value, inf}, RealCase{"iNfInItY", Outcome::value, inf},
        // Range: the largest double, the smallest subnormal, and beyond.
        RealCase{"1.7976931348623157e308", Outcome::value, dbl_max},
        RealCase{"1.7976931348623158e308", Outcome::value, dbl_max},
        RealCase{"1.7976931348623159e308", Outcome::conversion},
        RealCase{"1e400", Outcome::conversion}, RealCase{"-1e400", Outcome::conversion},
        RealCase{"1e99999999999999999999999", Outcome::conversion},
        RealCase{"4.9406564584124654e-324", Outcome::value, 4.9406564584124654e-324},
        RealCase{"1e-310", Outcome::value, 1e-310}, RealCase{"1e-400", Outcome::value, 0.0},
        RealCase{"-1e-400", Outcome::value, -0.0},
        RealCase{"1e-99999999999999999999999", Outcome::value, 0.0},
        RealCase{"0e99999999999999999999999", Outcome::value, 0.0},
        // Characters or an order that no number has: syntax errors.
        RealCase{"abc", Outcome::syntax}, RealCase{"1.2.3", Outcome::syntax},
        RealCase{"x1", Outcome::syntax}, RealCase{"1e2e3", Outcome::syntax},
        RealCase{"1e2d3", Outcome::syntax}, RealCase{"1e2.5", Outcome::syntax},
        RealCase{"--1", Outcome::syntax}, RealCase{"+-1", Outcome::syntax},
        RealCase{"1e--2", Outcome::syntax}, RealCase{"1-2-3", Outcome::syntax},
        RealCase{"1e2+3", Outcome::syntax}, RealCase{"1i", Outcome::syntax},
        RealCase{"infinit", Outcome::syntax}, RealCase{"infinityy", Outcome::syntax},
        RealCase{"nana", Outcome::syntax}, RealCase{"inf5", Outcome::syntax},
        RealCase{"1x", Outcome::syntax}, RealCase{"'1.5'", Outcome::syntax},
        RealCase{"1*2", Outcome::syntax}, RealCase{std::string("1\0", 2), Outcome::syntax},
        RealCase{"\xff\x80", Outcome::syntax},
        // Number characters without the digits a value needs: no conversion.
        RealCase{"+", Outcome::conversion}, RealCase{"-", Outcome::conversion},
        RealCase{".", Outcome::conversion}, RealCase{"1e", Outcome::conversion},
        RealCase{"1e+", Outcome::conversion}, RealCase{"1+", Outcome::conversion},
        RealCase{"e5", Outcome::conversion}, RealCase{"-.e5", Outcome::conversion}));

// The table's tests run under the suite name Table/RealWords, so this plain RealWords suite can
// use a different fixture. NaN is kept out of the table because a bit comparison there would also
// pin its payload; here only its kind and sign count.
TEST(RealWords, NotANumberKeepsItsSign) {
  for (const char* word : {"nan", "NaN", "+NAN", "-nan"}) {
    double value = 0.0;
    ASSERT_EQ(real_outcome(word, value), Outcome::value) << word;
    EXPECT_TRUE(std::isnan(value)) << word;
    EXPECT_EQ(std::signbit(value), word[0] == '-') << word;
  }
}

// Ties and near-ties decided by digits far beyond the first 800, which the
// scanner keeps only as a sticky digit.
TEST(RealWords, LongMantissasRoundCorrectly) {
  // Ten to the power 100000 is far beyond a double, yet the exponent brings the word back to
  // exactly 1. The digit count and the written exponent must therefore be combined before the
  // range is judged.
  const std::string one_zeros = std::string("1").append(100000, '0');
  double value = 0.0;
  ASSERT_EQ(real_outcome(one_zeros + "e-100000", value), Outcome::value);
  EXPECT_EQ(value, 1.0);
  // The mirror case: the lone 1 stands at decimal place 100001, and e100001 moves it back to the
  // units.
  ASSERT_EQ(real_outcome("0." + std::string(100000, '0') + "1e100001", value), Outcome::value);
  EXPECT_EQ(value, 1.0);

  // 1 + 2^-53 is exactly halfway between 1 and the next double: the tie
  // goes to the even neighbour, 1; anything above the tie goes up.
  const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
  // The next double after 1, which is 1 + 2^-52.
  const double above_one = std::nextafter(1.0, 2.0);
  ASSERT_EQ(real_outcome(halfway, value), Outcome::value);
  EXPECT_EQ(value, 1.0);
  ASSERT_EQ(real_outcome(halfway + std::string(100000, '0'), value), Outcome::value);
  EXPECT_EQ(value, 1.0);
  // A single nonzero digit more than 100000 places out must still lift the value off the tie;
  // dropping it would give 1.
  ASSERT_EQ(real_outcome(halfway + std::string(100000, '0') + "1", value), Outcome::value);
  EXPECT_EQ(value, above_one);
  // The same with the tie moved into the integer part of a huge number.
  ASSERT_EQ(real_outcome("100000000000000011102230246251565404236316680908203125" +
                             std::string(100000, '0') + "1e-100054",
                         value),
            Outcome::value);
  // The 54 leading digits, 100000 zeros and the final 1 make 100055 digits, so e-100054 leaves one
  // digit before the point: the same value just above the tie.
  EXPECT_EQ(value, above_one);
  // Just below the tie stays at 1.
  ASSERT_EQ(real_outcome("1.00000000000000011102230246251565404236316680908203124" +
                             std::string(100000, '9'),
                         value),
            Outcome::value);
  EXPECT_EQ(value, 1.0);
}

struct IntegerCase {
  std::string word;
  Outcome outcome;
  std::int32_t value = 0;
};

void PrintTo(const IntegerCase& c, std::ostream* out) {
  *out << testing_support::case_name(c.word);
}

class IntegerWords : public testing::TestWithParam<IntegerCase> {};

// The scan is the same as for reals and doesn't know the target, so "inf" or "1e3" passes it and
// is refused only by convert_integer.
TEST_P(IntegerWords, ScanAndConvert) {
  const IntegerCase& c = GetParam();
  const ScannedNumber number = scan_number(c.word);
  // Stands unchanged when the scan refuses the word, as no conversion is tried then.
  Outcome outcome = Outcome::syntax;
  std::optional<std::int32_t> value;
  if (number.syntax_ok) {
    value = convert_integer(number);
    // Tests for presence, so a converted 0 from "+0" or "-0" is a value.
    outcome = value ? Outcome::value : Outcome::conversion;
  }
  ASSERT_EQ(outcome, c.outcome) << c.word;
  if (value) {
    EXPECT_EQ(*value, c.value) << c.word;
  }
}

// Both 32-bit limits are accepted and their outer neighbours refused. 4294967297 is 2^32 + 1,
// which would come out as 1 if the high bits were simply cut off. A point or an exponent is
// refused even where the number is whole, as in "1.0" and "1e3". The lowest value is written as
// -2147483647 - 1 because 2147483648 by itself doesn't fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerWords,
    testing::Values(IntegerCase{"1", Outcome::value, 1}, IntegerCase{"+0", Outcome::value, 0},
                    IntegerCase{"-0", Outcome::value, 0},
                    IntegerCase{"000000000000000000000042", Outcome::value, 42},
                    IntegerCase{"2147483647", Outcome::value, 2147483647},
                    IntegerCase{"-2147483648", Outcome::value, -2147483647 - 1},
                    IntegerCase{"2147483648", Outcome::conversion},
                    IntegerCase{"-2147483649", Outcome::conversion},
                    IntegerCase{"4294967297", Outcome::conversion},
                    IntegerCase{"99999999999999999999999999", Outcome::conversion},
                    IntegerCase{"1.0", Outcome::conversion}, IntegerCase{"1.", Outcome::conversion},
                    IntegerCase{"1e3", Outcome::conversion},
                    IntegerCase{"1-2", Outcome::conversion},
                    IntegerCase{"inf", Outcome::conversion},
                    IntegerCase{"nan", Outcome::conversion}, IntegerCase{"-", Outcome::conversion},
                    IntegerCase{"x1", Outcome::syntax}, IntegerCase{"1.2.3", Outcome::syntax},
                    IntegerCase{"1a", Outcome::syntax}));

}  // namespace
}  // namespace kolvat
