#pragma once
// A read that could not go on, as a value: what went wrong, on which unit
// and file, and where. Its diagnostic is one line, e.g.
//
//   kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, record 3,
//   column 9, at 'O.078'
//
// A read of the 72-character line buffer names unit -1 and the file
// "internal buffer".

#include <string>
#include <string_view>

namespace kolvat {

enum class ReadErrorKind : unsigned char {
  end_of_file,       // the input ended where a value was needed
  file_not_found,    // the file to open does not exist
  read_error,        // the file cannot be read
  syntax_error,      // a word where a number belongs
  conversion_error,  // a number that does not convert to its target
};

// Where a read stopped, for its diagnostic: the record and column of the
// value it could not take, and that value as read; or the end of the input.
struct ReadPlace {
  int record = 0;       // from 1; 0 when no record was begun
  int column = 0;       // from 1; 0 for no value
  std::string text;     // the value's characters, up to a limit
  bool at_end = false;  // the input ended where a value was needed
};

struct ReadError {
  ReadErrorKind kind;
  int unit;
  std::string file;
  ReadPlace place = {};
  std::string where = {};  // the record in other words ("argument 2"), or empty
  // Why the file is not read at all ("a FIFO, not a regular file"), or empty.
  std::string detail = {};

  // The line for standard error, without its line end: after the fixed
  // prefix, the file, then where the read stopped, e.g.
  //   ..., file kolvat.iso, record 3, column 12, at 'O.078'
  //   ..., file kolvat.iso, after record 4, the last of the file
  //   ..., file kolvat.iso: a FIFO, not a regular file
  // A value is shown with every byte outside printable ASCII as \xNN, and a
  // value that starts with a UTF-8 byte-order mark says so.
  std::string diagnostic() const;
};

// For a file not found, a line that tells a person where it was looked
// for: the absolute folder, and whether that folder exists, e.g.
//   kolvat: kolvat.iso was looked for in /home/ann/study
//   kolvat: kolvat.iso was looked for in /home/ann/loam, which does not exist
// Empty for any other failure. The diagnostic's own line stays as it is,
// the same on every machine; this one names the machine's folder.
std::string missing_file_note(const ReadError& error);

// The number a diagnostic shows for its kind: 24, 29, 39, 59 or 64.
int diagnostic_number(ReadErrorKind kind);

}  // namespace kolvat
