/*
 * Words a failed read as one line of text and decides whether its status goes back to the caller
 * or ends the run by an exception. settle_read_status consults the report request and passes an
 * unrequested condition to throw_read_failure, which puts the numeric status and the finished line
 * into a RunFailure. The number in the line is the enumerator's own value, so renumbering
 * ReadStatus changes the output.
 */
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
  // An int of 32 bits takes at most 11 characters with its sign, so the buffer suffices and the
  // error code is not examined.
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

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The value as a diagnostic shows it: printable ASCII as it is, any other
// byte as \xNN, so that no control character reaches a terminal.
std::string shown_value(std::string_view text) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char ch : text) {
    // Where char is signed, byte 0xEF would be negative and byte >> 4 would index outside hex. As
    // unsigned it gives 14 and 15, shown as \xEF.
    const auto byte = static_cast<unsigned char>(ch);
    // The backslash is escaped too, as \x5C, so a \x in the output always comes from this function
    // and not from the input.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += ch;
    } else {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 0xF];
    }
  }
  return shown;
}

// A non-empty `where` replaces the record and column numbers, yet place.column still decides
// whether the value is quoted.
void append_place(std::string& line, const ReadPlace& place, std::string_view where) {
  if (place.record == 0 && where.empty()) {
    if (place.at_end) line += ", which holds no record";
    return;
  }
  // Here place.record is the last record that exists, not the one in which a value failed, so no
  // column or value follows.
  if (place.at_end) {
    line += ", after ";
    if (!where.empty()) {
      line += where;
      return;
    }
    line += "record ";
    append_number(line, place.record);
    line += ", the last of the file";
    return;
  }
  line += ", ";
  if (where.empty()) {
    line += "record ";
    append_number(line, place.record);
    if (place.column > 0) {
      line += ", column ";
      append_number(line, place.column);
    }
  } else {
    line += where;
  }
  if (place.column > 0) {
    line += ", at '";
    line += shown_value(place.text);
    line += '\'';
  }
  // Such a mark stands at the very start of a file, hence the test for record 1. It does not
  // depend on the column, so the note can appear without a quoted value.
  if (place.record == 1 && place.text.starts_with(byte_order_mark)) {
    line += " (the file starts with a UTF-8 byte-order mark, which is not part of a value)";
  }
}

}  // namespace

std::string read_diagnostic_line(ReadStatus failure, int unit, std::string_view file,
                                 const ReadPlace& place, std::string_view where) {
  std::string line = read_diagnostic_line(failure, unit, file);
  append_place(line, place, where);
  return line;
}

void throw_read_failure(ReadStatus failure, int unit, std::string_view file, const ReadPlace& place,
                        std::string_view where) {
  throw RunFailure{static_cast<int>(failure),
                   read_diagnostic_line(failure, unit, file, place, where)};
}

ReadStatus settle_read_status(ReadStatus status, Report report, int unit, std::string_view file,
                              const ReadPlace& place, std::string_view where) {
  // An end of file has its own report flag and leaves under a different status, end_of_file_error,
  // whose number and message then appear in the line.
  if (status == ReadStatus::end_of_file && !report.end_of_file) {
    throw_read_failure(ReadStatus::end_of_file_error, unit, file, place, where);
  }
  if (is_failure(status) && !report.error) throw_read_failure(status, unit, file, place, where);
  return status;
}

}  // namespace kolvat
