/*
 * Renders a double with std::to_chars into a buffer the object owns, then cuts the text into views
 * of its parts. The views point into that buffer and are valid only while the object lives.
 */
#include "textio/decimal_digits.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <system_error>

namespace kolvat {

FixedDigits::FixedDigits(double magnitude, int fraction_digits) {
  char* first = inline_.data();
  char* last = first + inline_.size();
  if (fraction_digits > inline_fraction_digits) {
    // 100 fraction digits need 410 characters: 309, the point and 100.
    heap_.resize(309 + 1 + static_cast<std::size_t>(fraction_digits));
    first = heap_.data();
    last = first + heap_.size();
  }
  const auto [end, ec] =
      std::to_chars(first, last, magnitude, std::chars_format::fixed, fraction_digits);
  assert(ec == std::errc{});
  (void)ec;
  const std::string_view text(first, static_cast<std::size_t>(end - first));
  // Zero fraction digits give no point, so integer_ takes the whole text and fraction_ stays
  // empty.
  const std::size_t point = text.find('.');
  integer_ = text.substr(0, point);
  if (point != std::string_view::npos) fraction_ = text.substr(point + 1);
}

bool FixedDigits::is_zero() const {
  const auto zero = [](char c) { return c == '0'; };
  return std::all_of(integer_.begin(), integer_.end(), zero) &&
         std::all_of(fraction_.begin(), fraction_.end(), zero);
}

ScientificDigits::ScientificDigits(double magnitude, int fraction_digits) {
  assert(fraction_digits <= 30);
  char* first = buffer_.data();
  const auto [end, ec] = std::to_chars(first, first + buffer_.size(), magnitude,
                                       std::chars_format::scientific, fraction_digits);
  assert(ec == std::errc{});
  (void)ec;
  // The text reads d[.ddd]e±xx.
  const std::string_view text(first, static_cast<std::size_t>(end - first));
  // 1234.5 with two digits gives 1.23e+03: e is 4, and the fraction is two characters from index
  // 2.
  const std::size_t e = text.find('e');
  lead_ = text[0];
  if (e > 1) fraction_ = text.substr(2, e - 2);
  // from_chars rejects a plus sign, so the sign is skipped here and applied afterwards.
  const std::string_view exponent = text.substr(e + 2);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), exponent_);
  if (text[e + 1] == '-') exponent_ = -exponent_;
}

}  // namespace kolvat
