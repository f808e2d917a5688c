#include "textio/number_conversion.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace kolvat {
namespace {

// Decimal magnitudes (value = 0.ddd x 10^m) beyond which the result is
// certainly infinite or certainly zero: the largest double is below 10^309,
// half the smallest subnormal above 10^-325.
constexpr std::int64_t magnitude_overflow = 310;
constexpr std::int64_t magnitude_underflow = -330;

double signed_zero(bool negative) {
  return negative ? -0.0 : 0.0;
}

// Decimal digits (most significant first) times a small integer, exactly.
std::string times(const std::string& digits, std::uint64_t factor) {
  std::string product(digits.size(), '0');
  std::uint64_t carry = 0;
  for (std::size_t k = digits.size(); k-- > 0;) {
    const std::uint64_t d = static_cast<std::uint64_t>(digits[k] - '0') * factor + carry;
    product[k] = static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  std::string high;
  for (; carry != 0; carry /= 10) high.insert(high.begin(), static_cast<char>('0' + carry % 10));
  return high + product;
}

}  // namespace

std::optional<double> convert_real_scaled(const ScannedNumber& number, std::uint64_t multiply,
                                          std::uint64_t divide) {
  if (number.form != ScannedNumber::Form::digits || number.digits.empty() ||
      (multiply == 1 && divide == 1)) {
    return convert_real(number);
  }
  ScannedNumber scaled = number;
  scaled.digits = times(number.digits, multiply);
  // Powers of ten leave the divisor as the scale: 3.6e6 divides by 36.
  for (; divide % 10 == 0; divide /= 10) --scaled.scale;
  if (divide != 1) {
    // Long division, digit by digit, on past the integer digits until the
    // quotient holds as many significant digits as the scanner keeps; a
    // remainder left is a final '1' (the value stays strictly between the
    // same two doubles, as a scanned number's dropped digits do).
    std::string quotient;
    std::uint64_t remainder = 0;
    std::size_t k = 0;
    while (k < scaled.digits.size() ||
           (remainder != 0 && quotient.size() < NumberScanner::kept_digits)) {
      const std::uint64_t digit = k < scaled.digits.size() ? scaled.digits[k] - '0' : 0;
      if (k >= scaled.digits.size()) --scaled.scale;
      ++k;
      const std::uint64_t current = remainder * 10 + digit;
      if (!quotient.empty() || current / divide != 0) {
        quotient.push_back(static_cast<char>('0' + current / divide));
      }
      remainder = current % divide;
    }
    if (remainder != 0) {
      quotient.push_back('1');
      --scaled.scale;
    }
    scaled.digits = std::move(quotient);
  }
  // No leading zeros: the magnitude checks count the digits.
  const std::size_t first = scaled.digits.find_first_not_of('0');
  scaled.digits.erase(0, first == std::string::npos ? scaled.digits.size() : first);
  return convert_real(scaled);
}

std::optional<double> convert_real(const ScannedNumber& number) {
  using Form = ScannedNumber::Form;
  if (!number.syntax_ok || !number.complete) return std::nullopt;
  if (number.form == Form::infinity) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return number.negative ? -inf : inf;
  }
  if (number.form == Form::not_a_number) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return number.negative ? -nan : nan;
  }
  if (number.digits.empty()) return signed_zero(number.negative);

  const std::int64_t magnitude = number.scale + static_cast<std::int64_t>(number.digits.size());
  if (magnitude > magnitude_overflow) return std::nullopt;
  if (magnitude < magnitude_underflow) return signed_zero(number.negative);

  // The digits and a small exponent: from_chars converts this exactly,
  // rounding to nearest, ties to even, whatever the locale. The text of a
  // number of ordinary length is built on the stack: a sweep converts
  // numbers for every run, and needs no allocation for them.
  constexpr std::size_t sign_and_exponent = 24;  // '-', 'e' and a 64-bit integer
  std::array<char, 64 + sign_and_exponent> stack_text;
  std::string long_text;
  char* text = stack_text.data();
  if (number.digits.size() > stack_text.size() - sign_and_exponent) {
    long_text.resize(number.digits.size() + sign_and_exponent);
    text = long_text.data();
  }
  char* end = text;
  if (number.negative) *end++ = '-';
  end = std::copy(number.digits.begin(), number.digits.end(), end);
  *end++ = 'e';
  end = std::to_chars(end, end + sign_and_exponent - 2, number.scale).ptr;

  double value = 0.0;
  const auto result = std::from_chars(text, end, value, std::chars_format::scientific);
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return std::nullopt;
    return signed_zero(number.negative);
  }
  if (result.ec != std::errc{}) return std::nullopt;
  return value;
}

std::optional<std::int32_t> convert_integer(const ScannedNumber& number) {
  if (!number.syntax_ok || !number.complete) return std::nullopt;
  if (number.form != ScannedNumber::Form::digits || number.has_point || number.has_exponent) {
    return std::nullopt;
  }
  constexpr std::uint64_t largest = std::numeric_limits<std::int32_t>::max();
  const std::uint64_t magnitude = number.integer_magnitude;
  if (magnitude > largest + (number.negative ? 1 : 0)) return std::nullopt;
  // Negated in 64 bits, so that -2147483648 needs no special case.
  const std::int64_t value = number.negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(value);
}

}  // namespace kolvat
