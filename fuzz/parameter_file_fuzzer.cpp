// Fuzzes the reading of the parameter file: the input is the whole file,
// read from memory on the parameter file's channel. The command-line WTD is
// 1.5 m, inside [0, 10), so every optional record is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "fuzz_outcome.hpp"
#include "run/parameter_file.hpp"
#include "run/run_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvat;
  RunReceiver discard;
  std::string records(reinterpret_cast<const char*>(data), size);
  Channel file = Channel::in_memory(std::move(records), parameter_file_unit, parameter_file_name);
  fuzzing::expect_value_or_diagnostic(read_parameter_file(file, 1.5, discard));
  return 0;
}
