#pragma once
// Reading CSV (RFC 4180) record by record from a file, in bounded memory:
// fields separated by commas, records by CR LF or LF, fields in double
// quotes may hold commas, line ends and doubled quotes. Every field knows
// the line and column where it starts, for error messages.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace kolvat::batch {

struct CsvField {
  std::string text;
  long line = 0;    // 1-based
  long column = 0;  // 1-based byte column of its first character
};

struct CsvRecord {
  std::vector<CsvField> fields;
  long line = 0;  // where the record starts
};

// Malformed CSV, at the place where the reader found it.
class CsvError : public std::runtime_error {
 public:
  CsvError(long line, long column, const std::string& what)
      : std::runtime_error(what), line_(line), column_(column) {}
  long line() const { return line_; }
  long column() const { return column_; }

 private:
  long line_;
  long column_;
};

class CsvReader {
 public:
  // Reads `file` (not owned, opened in binary mode) from where it stands.
  // A UTF-8 byte order mark at the start is skipped.
  explicit CsvReader(std::FILE* file);

  // The next record; false at the end of the input. Throws CsvError.
  bool next(CsvRecord& record);

  // FNV-1a hash of every byte read so far.
  std::uint64_t hash() const { return hash_; }

 private:
  int peek();
  int get();
  void read_quoted(CsvField& field);
  void read_unquoted(CsvField& field);
  // After a field: true when a comma follows, false at a record end.
  bool end_of_field();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t next_ = 0;
  std::size_t size_ = 0;
  bool at_start_ = true;
  long line_ = 1;
  long column_ = 1;
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

}  // namespace kolvat::batch
