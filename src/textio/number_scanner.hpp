#pragma once
// The first stage of reading a number: a word, fed one character at a time,
// is checked for the characters and order a number may have, and its digits
// are kept in a normalised form for the conversion that follows.
//
// A number is an optional sign, digits with at most one decimal point, and
// an optional exponent: a letter E, D or Q (either case) with an optionally
// signed integer, or just a sign and digits (1.5-3 is 1.5E-3). The words
// Inf, Infinity and NaN, in any case and with an optional sign, are numbers
// too. A word that breaks these rules is a syntax error; one that keeps them
// but lacks digits (such as "+", "." or "1e") passes here and fails to
// convert.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolvat {

// A scanned word, ready for conversion.
struct ScannedNumber {
  enum class Form : unsigned char { digits, infinity, not_a_number };

  bool syntax_ok = false;
  Form form = Form::digits;
  bool negative = false;
  bool has_point = false;
  bool has_exponent = false;
  // At least one digit in the mantissa, and in the exponent if one is given.
  bool complete = false;
  // The significant digits, without leading zeros. When digits beyond the
  // kept ones were not all zero, a final '1' stands for them: that keeps the
  // value strictly between the same two neighbours, which is all rounding
  // needs once more digits are kept than any double can tell apart.
  std::string digits;
  // The value is digits x 10^scale (an integer times a power of ten).
  std::int64_t scale = 0;
  // The magnitude of an integer written without point or exponent, capped
  // just above the 32-bit range.
  std::uint64_t integer_magnitude = 0;
};

class NumberScanner {
 public:
  // Significant digits kept; a double is decided by at most 768 of them.
  static constexpr std::size_t kept_digits = 800;

  void add(char c);
  ScannedNumber finish() const;

 private:
  enum class State : unsigned char {
    start,
    after_sign,
    mantissa,
    exponent_mark,
    exponent_sign,
    exponent_digits,
    word,
    bad
  };

  void add_mantissa_digit(char c);
  void add_exponent_digit(char c);
  void add_word_letter(char c);

  State state_ = State::start;
  bool negative_ = false;
  bool has_point_ = false;
  bool mantissa_digit_ = false;
  bool has_exponent_ = false;
  bool exponent_digit_ = false;
  bool exponent_negative_ = false;
  std::int64_t exponent_ = 0;
  std::string digits_;
  bool dropped_nonzero_ = false;
  std::int64_t scale_ = 0;
  std::uint64_t integer_magnitude_ = 0;
  // Longest accepted word is "infinity".
  char word_[8] = {};
  std::size_t word_length_ = 0;
};

// Scans a whole word.
ScannedNumber scan_number(std::string_view word);

}  // namespace kolvat
