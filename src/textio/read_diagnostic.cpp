#include "textio/read_diagnostic.hpp"

#include <charconv>

#include "textio/run_end.hpp"

namespace kolvat {
namespace {

std::string_view failure_message(int number) {
  switch (number) {
    case failure_end_of_file:
      return "end of file during read";
    case failure_file_not_found:
      return "file not found";
    case failure_read:
      return "error during read";
    case failure_syntax:
      return "syntax error in a free-form value";
    case failure_conversion:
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

std::string read_diagnostic_line(int number, int unit, std::string_view file) {
  std::string line = "kolvat: severe (";
  append_number(line, number);
  line += "): ";
  line += failure_message(number);
  line += ", unit ";
  append_number(line, unit);
  line += ", file ";
  line += file;
  return line;
}

void end_run_on_read_failure(int number, int unit, std::string_view file, std::FILE* diagnostics) {
  if (diagnostics != nullptr) {
    std::string line = read_diagnostic_line(number, unit, file);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), diagnostics);
    std::fflush(diagnostics);
  }
  throw RunEnd{number};
}

int settle_read_status(int status, Report report, int unit, std::string_view file,
                       std::FILE* diagnostics) {
  if (status == read_end_of_file && !report.end_of_file) {
    end_run_on_read_failure(failure_end_of_file, unit, file, diagnostics);
  }
  if (status > 0 && !report.error) end_run_on_read_failure(status, unit, file, diagnostics);
  return status;
}

}  // namespace kolvat
