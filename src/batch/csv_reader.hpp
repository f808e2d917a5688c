#pragma once
// Reading CSV (RFC 4180) record by record, in bounded memory: fields
// separated by commas, records by CR LF or LF, fields in double quotes may
// hold commas, line ends and doubled quotes. Every field knows the line and
// column where it starts, for error messages, and every record the offset
// just past it, so that a file can be cut back to its last complete record.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/fnv1a.hpp"

namespace kolvat::batch {

struct CsvField {
  std::string text;
  long line = 0;    // 1-based
  long column = 0;  // 1-based byte column of its first character
};

struct CsvRecord {
  std::vector<CsvField> fields;
  long line = 0;            // where the record starts
  std::uint64_t end = 0;    // offset just past the record and its line end
  bool line_ended = false;  // false for a last record without a line end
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

// The most bytes a field and a record may hold; longer ones are errors, so
// that a file of one endless line cannot take all memory.
struct CsvLimits {
  std::size_t field = std::numeric_limits<std::size_t>::max();
  std::size_t record = std::numeric_limits<std::size_t>::max();
};

// Where a reader's bytes come from: fills the span from the start and says
// how many bytes it put there, 0 at the end of the input. It throws
// CsvInputError when the input cannot be read, which the reader reports as
// a CsvError at the place it had reached; anything else it throws passes
// through.
using CsvInput = std::function<std::size_t(std::span<char>)>;

class CsvInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file (not owned, opened in binary mode) as an input, from where it stands.
CsvInput file_input(std::FILE* file);

class CsvReader {
 public:
  // Reads `file` (not owned, opened in binary mode) from where it stands.
  explicit CsvReader(std::FILE* file, CsvLimits limits = {});
  explicit CsvReader(CsvInput input, CsvLimits limits = {});

  // The next record; false at the end of the input. A UTF-8 byte order
  // mark at the start is skipped. Throws CsvError.
  bool next(CsvRecord& record);

  // FNV-1a hash of every byte read so far.
  std::uint64_t hash() const { return hash_.value(); }

 private:
  int peek();
  int get();
  void read_quoted(CsvField& field, const CsvRecord& record);
  void read_unquoted(CsvField& field, const CsvRecord& record);
  void take(CsvField& field, const CsvRecord& record, int c);
  std::size_t take_plain_run(CsvField& field);
  void recycle(CsvRecord& record);
  CsvField& new_field(CsvRecord& record);
  [[noreturn]] void too_long(const CsvRecord& record) const;
  // After a field: true when a comma follows, false at a record end.
  bool end_of_field(CsvRecord& record);

  CsvInput input_;
  CsvLimits limits_;
  std::vector<char> buffer_;
  std::size_t next_ = 0;
  std::size_t size_ = 0;
  bool at_start_ = true;
  long line_ = 1;
  long column_ = 1;
  std::uint64_t offset_ = 0;        // bytes taken
  std::uint64_t record_start_ = 0;  // offset of the record being read
  Fnv1a64 hash_;
  std::vector<std::string> spare_;  // field texts to fill again
};

}  // namespace kolvat::batch
