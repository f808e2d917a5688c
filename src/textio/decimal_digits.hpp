#pragma once
// Exact decimal digits of a double: the rounding every rendered number rests
// on. std::to_chars rounds the exact binary value to the nearest decimal with
// the requested number of digits, an exact tie going to the even digit, and
// never consults the locale. This layer knows nothing about fields.

#include <array>
#include <string>
#include <string_view>

namespace kolvat {

// Digits of a finite, non-negative value rounded to a number of fraction
// digits: integer() holds at least one digit ("0" below 1), fraction() the
// requested number of digits.
class FixedDigits {
 public:
  FixedDigits(double magnitude, int fraction_digits);
  FixedDigits(const FixedDigits&) = delete;
  FixedDigits& operator=(const FixedDigits&) = delete;

  std::string_view integer() const { return integer_; }
  std::string_view fraction() const { return fraction_; }
  // True when every digit is zero (the value rounded to zero).
  bool is_zero() const;

 private:
  // Room for the largest double (309 integer digits) with this many fraction
  // digits; longer requests fall back to the heap.
  static constexpr int inline_fraction_digits = 64;
  std::array<char, 309 + 1 + inline_fraction_digits> inline_;
  std::string heap_;
  std::string_view integer_;
  std::string_view fraction_;
};

// Digits of a finite, positive value rounded to 1 + fraction_digits
// significant digits: lead() is the non-zero digit before the point, and the
// value is lead.fraction times ten to the power exponent().
class ScientificDigits {
 public:
  // fraction_digits is at most 30.
  ScientificDigits(double magnitude, int fraction_digits);
  ScientificDigits(const ScientificDigits&) = delete;
  ScientificDigits& operator=(const ScientificDigits&) = delete;

  char lead() const { return lead_; }
  std::string_view fraction() const { return fraction_; }
  int exponent() const { return exponent_; }

 private:
  std::array<char, 48> buffer_;
  char lead_ = '0';
  std::string_view fraction_;
  int exponent_ = 0;
};

}  // namespace kolvat
