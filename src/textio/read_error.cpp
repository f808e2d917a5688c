/*
 * Builds the diagnostic line of a ReadError from its fields. diagnostic() adds the number,
 * message, unit and file, then any detail, and the place last; the append helpers write to the end
 * of the same string, so the order of calls is the order of the text. The numbers come from a
 * switch and not from the enumerator values, so ReadErrorKind can be reordered without changing
 * the output.
 */
#include "textio/read_error.hpp"

#include <charconv>

namespace kolvat {
namespace {

std::string_view failure_message(ReadErrorKind kind) {
  // Without a default label, a compiler that warns about unhandled enumerators can point to a kind
  // added later. The return after the switch covers values outside the enumeration.
  switch (kind) {
    case ReadErrorKind::end_of_file:
      return "end of file during read";
    case ReadErrorKind::file_not_found:
      return "file not found";
    case ReadErrorKind::read_error:
      return "error during read";
    case ReadErrorKind::syntax_error:
      return "syntax error in a free-form value";
    case ReadErrorKind::conversion_error:
      return "input conversion error";
  }
  return "read failure";
}

void append_number(std::string& text, int value) {
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, written.ptr);
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The value as a diagnostic shows it: printable ASCII as it is, any other
// byte as \xNN, so that no control character reaches a terminal.
std::string shown_value(std::string_view text) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // A backslash in the input becomes \x5C, which keeps it distinct from the escapes written
    // below.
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

void append_place(std::string& line, const ReadPlace& place, std::string_view where) {
  // Record 0 without a `where` text means there is no position to name, so the line gains nothing
  // unless the input ended at once.
  if (place.record == 0 && where.empty()) {
    if (place.at_end) line += ", which holds no record";
    return;
  }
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
  // Column 0 means that no value was located, so none is quoted, even when `where` names the
  // record.
  if (place.column > 0) {
    line += ", at '";
    line += shown_value(place.text);
    line += '\'';
  }
  if (place.record == 1 && place.text.starts_with(byte_order_mark)) {
    line += " (the file starts with a UTF-8 byte-order mark, which is not part of a value)";
  }
}

}  // namespace

int diagnostic_number(ReadErrorKind kind) {
  switch (kind) {
    case ReadErrorKind::end_of_file:
      return 24;
    case ReadErrorKind::file_not_found:
      return 29;
    case ReadErrorKind::read_error:
      return 39;
    case ReadErrorKind::syntax_error:
      return 59;
    case ReadErrorKind::conversion_error:
      return 64;
  }
  // Reached only for a value outside the enumerators; 0 is not the number of any kind.
  return 0;
}

std::string ReadError::diagnostic() const {
  std::string line = "kolvat: severe (";
  append_number(line, diagnostic_number(kind));
  line += "): ";
  line += failure_message(kind);
  line += ", unit ";
  append_number(line, unit);
  line += ", file ";
  line += file;
  // The detail follows the file name after a colon. The place text brings its own leading comma,
  // so it joins on correctly with or without a detail.
  if (!detail.empty()) {
    line += ": ";
    line += detail;
  }
  append_place(line, place, where);
  return line;
}

}  // namespace kolvat
