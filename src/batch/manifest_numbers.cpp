#include "batch/manifest_numbers.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "batch/shown_text.hpp"
#include "numerics/floating_point_mode.hpp"

namespace kolvat::batch {

namespace {

// Letters pass for forms such as 1e3; the * of a repeat count does not.
bool is_number_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '+' || c == '-';
}

}  // namespace

std::optional<std::string> number_field_problem(const std::string& text, RunNumber number) {
  if (text.empty()) return "empty, a number is needed";
  if (!std::all_of(text.begin(), text.end(), is_number_character)) {
    const bool comma = text.find(',') != std::string::npos;
    return in_quotes(text) + " is not one number" + (comma ? "; decimals take a point" : "");
  }
  // The field fills both places of WTD RAIN, and its value is taken from wtd whichever number it
  // is for.
  const std::array<std::string_view, 2> texts{text, text};
  const std::variant<RunArguments, ReadError> read = read_arguments(texts);
  if (std::holds_alternative<ReadError>(read)) return in_quotes(text) + " is not a number";
  if (auto refused = check_run_number(number, std::get<RunArguments>(read).wtd)) {
    return refused->value_and_rule();
  }
  return std::nullopt;
}

// A decimal the reader takes as a finite number that passes the checks,
// known from its form alone: [sign] digits [. digits] [e [sign] digits], at
// least one digit before the exponent, a sign '-' only for the depth (rain
// and time may not be negative), and a magnitude below 10^300 (digits
// before the point, leading zeros aside, plus the exponent), far from the
// largest double. What is not of this form is read.
bool is_plain_decimal(std::string_view text, RunNumber number) {
  constexpr std::size_t longest = 40;
  if (text.empty() || text.size() > longest) return false;
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - from;
  };
  if (text[at] == '+' || (text[at] == '-' && number == RunNumber::wtd)) ++at;
  while (at + 1 < text.size() && text[at] == '0' && text[at + 1] >= '0' && text[at + 1] <= '9') {
    ++at;  // leading zeros count for nothing
  }
  const std::size_t whole = digits();
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fraction = digits();
  }
  if (whole + fraction == 0) return false;
  long exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t from = at;
    if (digits() == 0 || at - from > 3) return false;
    for (std::size_t k = from; k < at; ++k) exponent = 10 * exponent + (text[k] - '0');
    if (negative) exponent = -exponent;
  }
  return at == text.size() && static_cast<long>(whole) + exponent < 300;
}

// Each text is one word of number characters, so reading the three in one
// record gives each the value it has read alone.
bool number_fields_pass(const std::string& wtd, const std::string& rain, const std::string* setim) {
  if (is_plain_decimal(wtd, RunNumber::wtd) && is_plain_decimal(rain, RunNumber::rain) &&
      (setim == nullptr || is_plain_decimal(*setim, RunNumber::setim))) {
    return true;
  }
  const auto one_word = [](const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_number_character);
  };
  if (!one_word(wtd) || !one_word(rain) || (setim != nullptr && !one_word(*setim))) return false;
  const std::array<std::string_view, 3> texts{wtd, rain, setim != nullptr ? *setim : rain};
  const std::variant<RunArguments, ReadError> read =
      read_arguments(std::span(texts.data(), setim != nullptr ? 3 : 2));
  if (std::holds_alternative<ReadError>(read)) return false;
  const RunArguments& numbers = std::get<RunArguments>(read);
  return !check_run_number(RunNumber::wtd, numbers.wtd) &&
         !check_run_number(RunNumber::rain, numbers.rain) &&
         (!numbers.setim || !check_run_number(RunNumber::setim, *numbers.setim));
}

std::optional<double> plain_decimal_value(std::string_view text) {
  if (!is_plain_decimal(text, RunNumber::wtd)) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  const FloatingPointModeScope mode;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A subnormal or underflowing value is left to the reader.
  if (error != std::errc{} || end != text.data() + text.size() ||
      (value != 0.0 && !std::isnormal(value))) {
    return std::nullopt;
  }
  return value;
}

// A depth read as a water table's, so that the checks of one number apply;
// then the depression storage's own rule.
std::optional<std::string> depression_storage_problem(const std::string& text) {
  if (const auto wrong = number_field_problem(text, RunNumber::wtd)) return wrong;
  const double storage = depression_storage_of(text);
  if (!std::isfinite(storage)) return in_quotes(text) + " is not a finite number";
  if (storage < 0.0) {
    return in_quotes(text) + " is negative; a depth of surface water is at least 0";
  }
  return std::nullopt;
}

double depression_storage_of(const std::string& text) {
  if (text.empty()) return 0.0;
  const std::array<std::string_view, 2> texts{text, text};
  return std::get<RunArguments>(read_arguments(texts)).wtd;
}

std::variant<RunArguments, ReadError> arguments_of(const ManifestEntry& entry) {
  const bool timed = !entry.setim.empty();
  const std::optional<double> wtd = plain_decimal_value(entry.wtd);
  const std::optional<double> rain = plain_decimal_value(entry.rain);
  const std::optional<double> setim = timed ? plain_decimal_value(entry.setim) : std::nullopt;
  if (wtd && rain && (setim || !timed)) return RunArguments{*wtd, *rain, setim};
  const std::array<std::string_view, 3> texts{entry.wtd, entry.rain, entry.setim};
  return read_arguments(std::span(texts.data(), timed ? 3 : 2));
}

}  // namespace kolvat::batch
