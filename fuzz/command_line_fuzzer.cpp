// Fuzzes the conversion of the command-line arguments. The input is split at
// NUL bytes, which no argument can hold, into two or three argument words:
// the first three pieces, with an empty second word when there is no NUL.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_outcome.hpp"
#include "run/run_arguments.hpp"

namespace {

std::vector<std::string_view> argument_words(std::string_view input) {
  std::vector<std::string_view> words;
  while (words.size() < 2 || (words.size() < 3 && !input.empty())) {
    const std::size_t end = input.find('\0');
    words.push_back(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvat;
  const std::vector<std::string_view> args =
      argument_words(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzzing::expect_value_or_diagnostic(read_arguments(args));
  return 0;
}
