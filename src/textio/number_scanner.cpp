/*
 * Runs a state machine over the characters of one word and collects its significant digits, a
 * power-of-ten scale and flags, so that a conversion need not look at the word again. Each call of
 * add moves the state forward or to bad, which no character leaves; the three helpers update the
 * digits, the exponent or the letters. finish only reads the members and assembles the result.
 * Nothing resets them, so a scanner serves a single word.
 */
#include "textio/number_scanner.hpp"

namespace kolvat {
namespace {

// Exponents beyond this are out of every double's reach; capping keeps the
// arithmetic exact for exponents of any length.
constexpr std::int64_t exponent_cap = 1'000'000'000'000'000;
// Above every 32-bit magnitude, so a number that reached the cap still fails a range check. The
// last step starts below 2^32 and multiplies by ten, which fits easily in 64 bits.
constexpr std::uint64_t integer_cap = std::uint64_t{1} << 32;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_sign(char c) {
  return c == '+' || c == '-';
}
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Letters that start one of the words Inf, Infinity, NaN.
bool starts_word(char c) {
  return c == 'I' || c == 'i' || c == 'N' || c == 'n';
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void NumberScanner::add(char c) {
  switch (state_) {
    case State::start:
      if (is_sign(c)) {
        negative_ = c == '-';
        state_ = State::after_sign;
        return;
      }
      [[fallthrough]];
    case State::after_sign:
      if (starts_word(c)) {
        state_ = State::word;
        add_word_letter(c);
        return;
      }
      [[fallthrough]];
    // The cases above fall into this one with state_ unchanged. That is why the second sign of
    // "+-5" is bad, while the sign in "1-5" opens an exponent.
    case State::mantissa:
      if (is_digit(c) || c == '.') {
        // Set before the call, because the helper replaces it with bad on a second point.
        state_ = State::mantissa;
        add_mantissa_digit(c);
      } else if (is_exponent_letter(c)) {
        has_exponent_ = true;
        state_ = State::exponent_mark;
      } else if (is_sign(c) && state_ == State::mantissa) {
        // The letterless exponent: a sign straight after the mantissa.
        has_exponent_ = true;
        exponent_negative_ = c == '-';
        state_ = State::exponent_sign;
      } else {
        state_ = State::bad;
      }
      return;
    case State::exponent_mark:
      if (is_sign(c)) {
        exponent_negative_ = c == '-';
        state_ = State::exponent_sign;
        return;
      }
      [[fallthrough]];
    case State::exponent_sign:
    case State::exponent_digits:
      if (is_digit(c)) {
        state_ = State::exponent_digits;
        add_exponent_digit(c);
      } else {
        state_ = State::bad;
      }
      return;
    case State::word:
      add_word_letter(c);
      return;
    case State::bad:
      return;
  }
}

void NumberScanner::add_mantissa_digit(char c) {
  if (c == '.') {
    if (has_point_) state_ = State::bad;
    has_point_ = true;
    return;
  }
  mantissa_digit_ = true;
  if (!has_point_ && integer_magnitude_ < integer_cap) {
    integer_magnitude_ = integer_magnitude_ * 10 + static_cast<unsigned>(c - '0');
  }
  // Zeros ahead of the first significant digit are not stored, but those after the point still
  // shift the scale. "0.05" goes to -1 at the second zero and to -2 at the 5, giving digits "5"
  // and scale -2.
  const bool leading_zero = digits_.empty() && c == '0';
  if (leading_zero || digits_.size() == kept_digits) {
    // A digit that is not kept: before the point it still counts as a
    // power of ten, after it only a non-zero one matters for rounding.
    if (!leading_zero && c != '0') dropped_nonzero_ = true;
    if (!has_point_ && !leading_zero) ++scale_;
    if (has_point_ && leading_zero) --scale_;
    return;
  }
  digits_.push_back(c);
  if (has_point_) --scale_;
}

void NumberScanner::add_exponent_digit(char c) {
  exponent_digit_ = true;
  // The test precedes the step, so the exponent stays below 10^16 and later digits are ignored.
  if (exponent_ < exponent_cap) exponent_ = exponent_ * 10 + (c - '0');
}

void NumberScanner::add_word_letter(char c) {
  // A ninth letter would overrun word_. A wrong word that fits, such as "nope", is only found out
  // in finish.
  if (!is_letter(c) || word_length_ == sizeof word_) {
    state_ = State::bad;
    return;
  }
  word_[word_length_++] = lower(c);
}

ScannedNumber NumberScanner::finish() const {
  ScannedNumber number;
  number.negative = negative_;
  if (state_ == State::word) {
    const std::string_view word(word_, word_length_);
    if (word == "inf" || word == "infinity") {
      number.form = ScannedNumber::Form::infinity;
    } else if (word == "nan") {
      number.form = ScannedNumber::Form::not_a_number;
    } else {
      return number;
    }
    number.syntax_ok = true;
    number.complete = true;
    return number;
  }
  if (state_ == State::bad) return number;
  number.syntax_ok = true;
  number.has_point = has_point_;
  number.has_exponent = has_exponent_;
  number.complete = mantissa_digit_ && (!has_exponent_ || exponent_digit_);
  number.digits = digits_;
  // For "1.5E-3" the digits are "15" and scale_ is -1, so the result is -1 - 3 = -4, or 15 x
  // 10^-4.
  number.scale = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
  if (dropped_nonzero_) {
    // The extra digit makes the integer ten times longer, so the scale drops by one to keep the
    // weight of the digits before it.
    number.digits.push_back('1');
    --number.scale;
  }
  number.integer_magnitude = integer_magnitude_;
  return number;
}

// An empty word stays in the start state and comes back with syntax_ok set but complete false.
ScannedNumber scan_number(std::string_view word) {
  NumberScanner scanner;
  for (const char c : word) scanner.add(c);
  return scanner.finish();
}

}  // namespace kolvat
