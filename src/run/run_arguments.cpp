#include "run/run_arguments.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "numerics/floating_point_mode.hpp"
#include "textio/number_conversion.hpp"
#include "textio/number_scanner.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {

namespace {
// The channel that holds the joined arguments while they are read back.
constexpr int command_line_unit = 1;
constexpr const char* command_line_name = "command line";

// The argument a column of the joined record falls in, as a diagnostic
// names it: "argument K", or "the last argument" past the end.
std::string argument_at(std::span<const std::string_view> texts, const ReadPlace& place) {
  if (place.at_end) return "the last argument";
  std::size_t start = 2;  // after the leading blank
  std::size_t argument = 1;
  for (std::size_t k = 1; k < texts.size(); ++k) {
    const std::size_t next = start + texts[k - 1].size() + 1;
    if (static_cast<std::size_t>(place.column) < next) break;
    start = next;
    argument = k + 1;
  }
  return "argument " + std::to_string(argument);
}

// Reads the values; the reader's error names the argument it failed in.
std::optional<ReadError> read_values(Channel& channel, std::span<const std::string_view> texts,
                                     std::initializer_list<ReadTarget> targets) {
  channel.read_free_form(targets);
  if (!channel.failed()) return std::nullopt;
  ReadError error = *channel.error();
  error.where = argument_at(texts, error.place);
  return error;
}

// A text the free-form reader takes as exactly one word: none of its
// separators, repeat marks, quotes or record ends, only the characters a
// number may have. Short ones only: a sweep's numbers are short, and a long
// text is left to the reader, which keeps it whole.
bool is_one_plain_word(std::string_view text) {
  constexpr std::size_t longest_plain_word = 64;
  const auto number_character = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
           c == '+' || c == '-';
  };
  return !text.empty() && text.size() <= longest_plain_word &&
         std::all_of(text.begin(), text.end(), number_character);
}

// The values of texts that are each one plain word, as the reader converts
// a word (scanned, then converted to the nearest double), without building
// its record and channel: what a sweep of many runs calls for every run.
// Nothing when a text is not one plain word or does not convert; the reader
// then gives the value or the error itself.
std::optional<RunArguments> plain_arguments(std::span<const std::string_view> texts) {
  std::array<double, 3> values{};
  if (texts.size() > values.size()) return std::nullopt;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!is_one_plain_word(texts[k])) return std::nullopt;
    const std::optional<double> value = convert_real(scan_number(texts[k]));
    if (!value) return std::nullopt;
    values[k] = *value;
  }
  RunArguments arguments{values[0], values[1], std::nullopt};
  if (texts.size() == 3) arguments.setim = values[2];
  return arguments;
}

}  // namespace

bool is_run_argument_count(std::size_t count) {
  return count == 2 || count == 3;
}

// Each argument is kept whole and separated by a blank, so a long argument
// neither loses digits nor runs into the next one.
std::string joined_argument_record(std::span<const std::string_view> texts) {
  std::string record;
  for (std::string_view text : texts) {
    record += ' ';
    record += text;
  }
  return record;
}

std::variant<RunArguments, ReadError> read_arguments(std::span<const std::string_view> texts) {
  const FloatingPointModeScope mode;
  if (texts.size() >= 2) {
    if (std::optional<RunArguments> plain = plain_arguments(texts)) return *plain;
  }
  Channel channel =
      Channel::in_memory(joined_argument_record(texts), command_line_unit, command_line_name);
  RunArguments arguments;
  if (texts.size() == 3) {
    double setim = 0.0;
    if (auto error = read_values(channel, texts, {arguments.wtd, arguments.rain, setim})) {
      return *error;
    }
    arguments.setim = setim;
  } else if (auto error = read_values(channel, texts, {arguments.wtd, arguments.rain})) {
    return *error;
  }
  return arguments;
}

double subnormal_as_zero(double x) {
  // Decided on the bits, so that the caller's mode cannot hide a subnormal.
  constexpr std::uint64_t exponent = 0x7FF0'0000'0000'0000;
  constexpr std::uint64_t sign = 0x8000'0000'0000'0000;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const bool subnormal = (bits & exponent) == 0 && (bits & ~sign) != 0;
  return subnormal ? std::bit_cast<double>(bits & sign) : x;
}

RunArguments with_subnormals_as_zero(RunArguments arguments) {
  arguments.wtd = subnormal_as_zero(arguments.wtd);
  arguments.rain = subnormal_as_zero(arguments.rain);
  if (arguments.setim) arguments.setim = subnormal_as_zero(*arguments.setim);
  return arguments;
}

}  // namespace kolvat
