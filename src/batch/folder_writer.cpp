#include "batch/folder_writer.hpp"

#include <charconv>
#include <cstring>

#include "batch/batch_state.hpp"
#include "kolvat_version.hpp"

namespace kolvat::batch {

namespace {

// A number of one to nine digits, nothing else.
std::optional<int> whole_number(std::string_view digits) {
  int value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  const bool only_digits = digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (digits.empty() || digits.size() > 9 || !only_digits || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

const std::string this_one = std::string("kolvat-batch ") + version_text;

// What a refusal tells the user to do.
std::string refused_because(const std::string& written_by) {
  return "it was written by " + written_by + "; this is " + this_one +
         ", which reads the folders of kolvat-batch " + std::to_string(version_major) +
         ".x: finish the batch with the kolvat-batch that started it, or start a new batch in "
         "another folder";
}

}  // namespace

std::optional<int> major_of(std::string_view version) {
  const std::size_t first = version.find('.');
  const std::size_t second = first == std::string_view::npos ? first : version.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<int> major = whole_number(version.substr(0, first));
  if (!major || !whole_number(version.substr(first + 1, second - first - 1)) ||
      !whole_number(version.substr(second + 1))) {
    return std::nullopt;
  }
  return major;
}

std::optional<std::string> writer_refusal(const std::string& stored) {
  const std::size_t first_line_end = stored.find('\n');
  const std::size_t prefix = std::strlen(state_prefix);
  if (first_line_end == std::string::npos || stored.compare(0, prefix, state_prefix) != 0) {
    return std::nullopt;
  }
  const std::optional<int> format =
      whole_number(std::string_view(stored).substr(prefix, first_line_end - prefix));
  const std::string writer = state_value(stored, state_writer_key);
  const std::optional<int> major = major_of(writer);
  if (!major) {
    if (format == state_format) return std::nullopt;  // a state 5 without its writer: damaged
    // States 1 to 4 came before the version was recorded; every
    // kolvat-batch that wrote them called itself 1.x.
    if (format && *format < state_format) {
      return refused_because("kolvat-batch 1.x (batch state " + std::to_string(*format) +
                             ", which records no version)");
    }
    return refused_because("another kolvat-batch (a batch state this one does not know)");
  }
  if (*major != version_major) return refused_because("kolvat-batch " + writer);
  if (format != state_format) {
    // A version of this major with another layout: a fault of that version,
    // which should have raised the major.
    return refused_because("kolvat-batch " + writer + " in a batch state this one does not know");
  }
  return std::nullopt;
}

}  // namespace kolvat::batch
