#include "run/run_arguments.hpp"

#include "numerics/floating_point_mode.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {

namespace {
// The channel that holds the joined arguments while they are read back.
constexpr int command_line_unit = 1;
constexpr const char* command_line_store_name = "command-line record";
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

RunArguments read_arguments(std::span<const std::string_view> texts) {
  const FloatingPointModeScope mode;
  Channel channel =
      Channel::in_memory(joined_argument_record(texts), command_line_unit, command_line_store_name);
  RunArguments arguments;
  if (texts.size() == 3) {
    double setim = 0.0;
    channel.read_free_form({arguments.wtd, arguments.rain, setim});
    arguments.setim = setim;
  } else {
    channel.read_free_form({arguments.wtd, arguments.rain});
  }
  return arguments;
}

}  // namespace kolvat
