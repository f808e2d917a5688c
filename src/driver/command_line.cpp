#include "driver/command_line.hpp"

#include <cmath>

#include "textio/fixed_layout.hpp"
#include "textio/free_form_writer.hpp"
#include "textio/layouts.hpp"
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

void write_usage(Console& console) {
  write_free_form(console, {});
  write_fixed(console, layouts::usage_name);
  write_fixed(console, layouts::usage_purpose);
  write_fixed(console, layouts::usage_synopsis);
  write_fixed(console, layouts::usage_options);
  write_fixed(console, layouts::usage_version);
  write_fixed(console, layouts::usage_credits);
  write_free_form(console, {});
}

// Each argument is kept whole and separated by a blank, so a long argument
// neither loses digits nor runs into the next one.
std::string joined_argument_record(std::span<const std::string_view> args) {
  std::string record;
  for (std::string_view arg : args) {
    record += ' ';
    record += arg;
  }
  return record;
}

void convert_arguments(std::span<const std::string_view> args, ModelState& state,
                       DriverValues& driver, std::FILE* diagnostics) {
  Channel channel = Channel::in_memory(joined_argument_record(args), command_line_unit,
                                       command_line_store_name, diagnostics);
  if (args.size() == 3) {
    driver.mode = RunMode::single_time;
    channel.read_free_form({driver.command_line_wtd, state.gapar.rain, driver.setim});
    driver.command_line_wtd = std::abs(driver.command_line_wtd);
  } else {
    driver.mode = RunMode::table;
    channel.read_free_form({driver.command_line_wtd, state.gapar.rain});
  }
}

}  // namespace kolvat
