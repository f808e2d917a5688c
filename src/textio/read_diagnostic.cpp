#include "textio/read_diagnostic.hpp"

#include <charconv>

#include "textio/run_failure.hpp"

namespace kolvat {
namespace {

std::string_view failure_message(ReadStatus failure) {
  switch (failure) {
    case ReadStatus::end_of_file_error:
      return "end of file during read";
    case ReadStatus::file_not_found:
      return "file not found";
    case ReadStatus::read_error:
      return "error during read";
    case ReadStatus::syntax_error:
      return "syntax error in a free-form value";
    case ReadStatus::conversion_error:
      return "input conversion error";
    default:
      return "read failure";
  }
}

void append_number(std::string& text, int value) {
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, written.ptr);
}

}  // namespace

std::string read_diagnostic_line(ReadStatus failure, int unit, std::string_view file) {
  std::string line = "kolvat: severe (";
  append_number(line, static_cast<int>(failure));
  line += "): ";
  line += failure_message(failure);
  line += ", unit ";
  append_number(line, unit);
  line += ", file ";
  line += file;
  return line;
}

void throw_read_failure(ReadStatus failure, int unit, std::string_view file) {
  throw RunFailure{static_cast<int>(failure), read_diagnostic_line(failure, unit, file)};
}

ReadStatus settle_read_status(ReadStatus status, Report report, int unit, std::string_view file) {
  if (status == ReadStatus::end_of_file && !report.end_of_file) {
    throw_read_failure(ReadStatus::end_of_file_error, unit, file);
  }
  if (is_failure(status) && !report.error) throw_read_failure(status, unit, file);
  return status;
}

}  // namespace kolvat
