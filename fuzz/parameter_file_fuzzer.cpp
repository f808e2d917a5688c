// Fuzzes the reading of the parameter file: the input is the whole file,
// read from memory on the parameter file's channel. The command-line WTD is
// 1.5 m, inside [0, 10), so every optional record is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "driver/parameter_file.hpp"
#include "fuzz_outcome.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvat;
  ModelState state;
  DriverValues driver;
  driver.command_line_wtd = 1.5;
  Console console = Console::capturing();
  fuzzing::expect_normal_end([&] {
    std::string records(reinterpret_cast<const char*>(data), size);
    // Diagnostics go nowhere: the fuzzer would drown in them.
    read_parameter_file(
        state, driver, console,
        Channel::in_memory(std::move(records), parameter_file_unit, parameter_file_name, nullptr));
  });
  return 0;
}
