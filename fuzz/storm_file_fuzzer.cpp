// Fuzzes the reading of a storm file: the input is the whole file. A file
// is a storm that keeps a storm's rules (times finite, at least 0 and
// increasing, rains finite and at least 0), or refused at a line the file
// has, with a rule on one line; anything else is a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "sweep/storm_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvat;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::variant<Storm, StormFileError> read = read_storm_text(text, "storm.csv");
  if (const auto* error = std::get_if<StormFileError>(&read)) {
    // Lines end at LF, CR LF or CR: at most one more line than line ends.
    std::size_t lines = 1;
    for (std::size_t k = 0; k < size; ++k) {
      lines += text[k] == '\n' || (text[k] == '\r' && (k + 1 == size || text[k + 1] != '\n'));
    }
    const std::string problem = storm_file_problem(*error);
    if (error->line > lines || error->rule.empty() ||
        problem.find_first_of("\r\n") != std::string::npos) {
      std::abort();
    }
    return 0;
  }
  const auto& steps = std::get<Storm>(read).steps();
  if (steps.empty()) std::abort();
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const RainStep& step = steps[k];
    if (!std::isfinite(step.start) || !std::isfinite(step.rain) || step.start < 0.0 ||
        step.rain < 0.0 || (k != 0 && !(step.start > steps[k - 1].start))) {
      std::abort();
    }
  }
  return 0;
}
