// The WebAssembly build's stand-ins for the floating-point to_chars and
// from_chars of the standard library (emscripten_libcxx_compat.hpp), built
// on the C library, checked text for text and bit for bit against the
// conversions of this build's standard library, which has them.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "emscripten_libcxx_compat.hpp"

namespace {

// The stand-ins read decimals back with the C library's strtod, which must
// be exact, as musl's (the WebAssembly build's C library) and glibc's are.
// The Windows C runtime's misrounds some decimals, so there the tests of
// what reads are skipped.
#if defined(_WIN32)
#define SKIP_WITHOUT_EXACT_STRTOD() GTEST_SKIP() << "the Windows C runtime's strtod is not exact"
#else
#define SKIP_WITHOUT_EXACT_STRTOD() static_cast<void>(0)
#endif

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double dbl_max = std::numeric_limits<double>::max();
constexpr double dbl_min = std::numeric_limits<double>::min();
constexpr double subnormal_min = std::numeric_limits<double>::denorm_min();

// Room for the longest fixed text tested: 309 integer digits and 80 after
// the point.
constexpr std::size_t room = 400;

std::string text_of(std::to_chars_result result, std::string& text) {
  EXPECT_EQ(result.ec, std::errc{});
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

std::string stand_in_shortest(double value) {
  std::string text(room, '\0');
  return text_of(kolvat_libcxx_compat::to_chars(text.data(), text.data() + room, value), text);
}

std::string stand_in(double value, std::chars_format format, int digits) {
  std::string text(room, '\0');
  return text_of(
      kolvat_libcxx_compat::to_chars(text.data(), text.data() + room, value, format, digits), text);
}

std::string standard_shortest(double value) {
  std::string text(room, '\0');
  return text_of(std::to_chars(text.data(), text.data() + room, value), text);
}

std::string standard(double value, std::chars_format format, int digits) {
  std::string text(room, '\0');
  return text_of(std::to_chars(text.data(), text.data() + room, value, format, digits), text);
}

// Values that stress the conversions: both ends of the range, powers of two
// (where the doubles below are twice as dense as above), powers of ten,
// small integers, the report's magnitudes, and random bit patterns.
std::vector<double> sample_values() {
  std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 0.3, 1e22, 1e23, 0.001, 1e-7, 100.0, 2.5e-5};
  for (const double value :
       {dbl_max, dbl_min, subnormal_min, 9007199254740993.0, 123456.0, 1234567890123456789.0}) {
    values.push_back(value);
  }
  for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
  for (int e = -30; e <= 30; ++e) values.push_back(std::pow(10.0, e));
  for (int i = 1; i <= 1000; ++i) values.push_back(i);
  std::mt19937_64 random(20240613);
  std::uniform_real_distribution<double> decade(-7.0, 7.0);
  for (int i = 0; i < 20000; ++i) values.push_back(std::pow(10.0, decade(random)));
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

TEST(LibcxxCompat, ShortestIsTheStandardText) {
  SKIP_WITHOUT_EXACT_STRTOD();
  for (const double value : sample_values()) {
    ASSERT_EQ(stand_in_shortest(value), standard_shortest(value)) << std::hexfloat << value;
  }
  for (const double value : {inf, -inf, nan, -nan}) {
    EXPECT_EQ(stand_in_shortest(value), standard_shortest(value));
  }
}

TEST(LibcxxCompat, FixedAndScientificAreTheStandardTexts) {
  std::vector<double> values = sample_values();
  // Exact ties at the digits asked for go to the even digit.
  for (const double tie : {0.5, 1.5, 2.5, 0.125, 0.375, 0.03125, 0.00015625, 1.25e-2}) {
    values.push_back(tie);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double magnitude = std::fabs(values[i]);
    const int digits = static_cast<int>(i % 21);
    if (magnitude < 1e16) {
      ASSERT_EQ(stand_in(magnitude, std::chars_format::fixed, digits),
                standard(magnitude, std::chars_format::fixed, digits))
          << std::hexfloat << magnitude << " to " << digits;
    }
    ASSERT_EQ(stand_in(magnitude, std::chars_format::scientific, digits + 10 * (i % 2)),
              standard(magnitude, std::chars_format::scientific, digits + 10 * (i % 2)))
        << std::hexfloat << magnitude;
  }
  EXPECT_EQ(stand_in(dbl_max, std::chars_format::fixed, 80),
            standard(dbl_max, std::chars_format::fixed, 80));
}

struct Reading {
  std::errc ec;
  std::ptrdiff_t length;  // of the text read
  double value;
};

template <class Read>
Reading read_with(Read read, const std::string& text, std::chars_format format) {
  double value = 12345.0;
  const auto result = read(text.data(), text.data() + text.size(), value, format);
  return {result.ec, result.ptr - text.data(), value};
}

Reading stand_in_read(const std::string& text, std::chars_format format) {
  return read_with(
      [](const char* first, const char* last, double& value, std::chars_format f) {
        return kolvat_libcxx_compat::from_chars(first, last, value, f);
      },
      text, format);
}

Reading standard_read(const std::string& text, std::chars_format format) {
  return read_with([](const char* first, const char* last, double& value,
                      std::chars_format f) { return std::from_chars(first, last, value, f); },
                   text, format);
}

// The decimal digits of factor * 5^exponent, exact.
std::string decimal_times_power_of_five(int factor, int exponent) {
  std::vector<int> digits = {factor};  // least significant first
  for (int i = 0; i < exponent; ++i) {
    int carry = 0;
    for (int& digit : digits) {
      const int product = digit * 5 + carry;
      digit = product % 10;
      carry = product / 10;
    }
    for (; carry > 0; carry /= 10) digits.push_back(carry % 10);
  }
  std::string text;
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    text.push_back(static_cast<char>('0' + *digit));
  }
  return text;
}

TEST(LibcxxCompat, ReadsTheNearestDouble) {
  SKIP_WITHOUT_EXACT_STRTOD();
  std::vector<std::string> texts = {
      "0e0",
      "-0e0",
      "1e0",
      "-15e-1",
      "17976931348623157e292",
      // Past the largest double, and below half the smallest subnormal.
      "17976931348623159e292",
      "1e309",
      "2e-324",
      "25e-325",
      "3e-324",
      "1e-400",
      // 2^53 + 1: a tie between 2^53 and 2^53 + 2, to even; a digit far out breaks it.
      "9007199254740993e0",
      "900719925474099300000000000000000000000000001e-28",
      "1e-310",
      // Exact ties at the bottom of the range: half the smallest subnormal
      // (to even: zero), and halfway between the two smallest (up).
      decimal_times_power_of_five(1, 1075) + "e-1075",
      decimal_times_power_of_five(3, 1075) + "e-1075",
  };
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text = (i % 2) ? "-" : "";
    const int count = 1 + static_cast<int>(random() % 40);
    for (int d = 0; d < count; ++d) text.push_back(static_cast<char>('0' + random() % 10));
    text += 'e' + std::to_string(static_cast<int>(random() % 680) - 360);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const Reading read = stand_in_read(text, std::chars_format::scientific);
    const Reading expected = standard_read(text, std::chars_format::scientific);
    ASSERT_EQ(read.ec, expected.ec) << text;
    ASSERT_EQ(read.length, expected.length) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(read.value),
              std::bit_cast<std::uint64_t>(expected.value))
        << text;
  }
}

// Where a number ends, in each decimal format; what follows is not read.
TEST(LibcxxCompat, ReadsAsFarAsTheStandardReader) {
  for (const std::string text : {"1.5", ".5", "5.", "-.5e3", "1.5e-3x", "1e5x", "1e", "1e+", "e5",
                                 "-", ".", "-.e1", "", "12abc", "0.000e0", "1.25E2"}) {
    for (const auto format :
         {std::chars_format::scientific, std::chars_format::fixed, std::chars_format::general}) {
      const Reading read = stand_in_read(text, format);
      const Reading expected = standard_read(text, format);
      EXPECT_EQ(read.ec, expected.ec) << text << " format " << static_cast<int>(format);
      EXPECT_EQ(read.length, expected.length) << text << " format " << static_cast<int>(format);
      EXPECT_EQ(read.value, expected.value) << text << " format " << static_cast<int>(format);
    }
  }
}

}  // namespace
