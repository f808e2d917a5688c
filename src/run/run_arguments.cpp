#include "run/run_arguments.hpp"

#include <bit>
#include <cstdint>

#include "numerics/floating_point_mode.hpp"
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
