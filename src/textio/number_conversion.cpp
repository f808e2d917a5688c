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

}  // namespace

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
