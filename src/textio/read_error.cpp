/*
 * Builds the text for a failed read as strings and prints nothing itself. ReadError::diagnostic()
 * appends the number, message, unit, file and any detail to one line, then append_place() finishes
 * it with the position. missing_file_note() makes a separate line for a missing file only, and
 * that one depends on the current folder and the disk.
 */
#include "textio/read_error.hpp"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "textio/shown_text.hpp"

namespace kolvat {
namespace {

std::string_view failure_message(ReadErrorKind kind) {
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
  // A 32-bit int needs at most 11 characters (-2147483648), so to_chars cannot run out of room and
  // its error code goes unchecked.
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, written.ptr);
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

void append_place(std::string& line, const ReadPlace& place, std::string_view where) {
  // No record was begun and no other name is given, so only an end of input has anything to add.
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
  // A column of 0 means there is no value to quote. With `where` given, the value is shown but its
  // column is not.
  if (place.column > 0) {
    line += ", at '";
    append_shown_text(line, place.text);
    line += '\'';
  }
  // Tests the raw text, because in the line the mark has already become escapes.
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
  append_shown_file_name(line, file);
  if (!detail.empty()) {
    line += ": ";
    line += detail;
  }
  append_place(line, place, where);
  return line;
}

std::string missing_file_note(const ReadError& error) {
  if (error.kind != ReadErrorKind::file_not_found) return {};
  std::error_code failed;
  // A relative name starts from the current folder, and dots are resolved in the text alone:
  // ../loam/kolvat.iso in /home/ann/study becomes /home/ann/loam/kolvat.iso.
  const std::filesystem::path path =
      std::filesystem::absolute(error.file, failed).lexically_normal();
  if (failed) return {};
  const std::filesystem::path folder = path.parent_path();
  std::string line = "kolvat: ";
  append_shown_file_name(line, path.filename().string());
  line += " was looked for in ";
  append_shown_file_name(line, folder.string());
  if (!std::filesystem::is_directory(folder, failed)) line += ", which does not exist";
  return line;
}

}  // namespace kolvat
