/*
 * Splits a stream of bytes into records and fields, looking one byte ahead. next() reads field by
 * field: the two field readers stop before the separator, and end_of_field takes it and tells
 * whether another field follows. Bytes are taken through get(), which keeps line, column, offset
 * and hash in step; only the byte order mark is counted in peek().
 */
#include "batch/csv_reader.hpp"

#include <utility>

#include "batch/shown_text.hpp"

namespace kolvat::batch {

namespace {
constexpr std::size_t buffer_size = 1 << 16;
}  // namespace

CsvInput file_input(std::FILE* file) {
  return [file](std::span<char> into) {
    const std::size_t got = std::fread(into.data(), 1, into.size(), file);
    // fread gives 0 both at the end and on an error. Bytes read before an error are handed on
    // first.
    if (got == 0 && std::ferror(file)) throw CsvInputError("read error");
    return got;
  };
}

CsvReader::CsvReader(std::FILE* file, CsvLimits limits) : CsvReader(file_input(file), limits) {}

CsvReader::CsvReader(CsvInput input, CsvLimits limits)
    : input_(std::move(input)), limits_(limits), buffer_(buffer_size) {}

int CsvReader::peek() {
  if (next_ == size_) {
    try {
      size_ = input_(buffer_);
    } catch (const CsvInputError& error) {
      throw CsvError(line_, column_, error.what());
    }
    next_ = 0;
    if (size_ == 0) return EOF;
    if (at_start_) {
      at_start_ = false;
      // A byte order mark is not part of the first field.
      if (size_ >= 3 && buffer_[0] == '\xEF' && buffer_[1] == '\xBB' && buffer_[2] == '\xBF') {
        // The mark counts in the hash and the offset, so that offsets stay those of the file, but
        // not in the column: the first field still starts at column 1.
        hash_.add(std::string_view(buffer_.data(), 3));
        next_ = 3;
        offset_ = 3;
        // The mark used up the whole buffer, so it has to be filled again before there is a byte
        // to show.
        if (size_ == 3) return peek();
      }
    }
  }
  // Through unsigned char, a byte 0xFF becomes 255 and cannot be mistaken for EOF.
  return static_cast<unsigned char>(buffer_[next_]);
}

int CsvReader::get() {
  const int c = peek();
  if (c == EOF) return EOF;
  ++next_;
  ++offset_;
  // Hashed when taken, not when buffered, so the hash covers no byte the parser has yet to reach.
  hash_.add(static_cast<unsigned char>(c));
  if (c == '\n') {
    ++line_;
    column_ = 1;
  } else {
    ++column_;
  }
  return c;
}

bool CsvReader::next(CsvRecord& record) {
  record.fields.clear();
  if (peek() == EOF) return false;
  record.line = line_;
  record_start_ = offset_;
  // Every comma opens another field, even at the end of the input: "a," gives "a" and an empty
  // field, and an empty line gives one empty field.
  for (;;) {
    CsvField& field = record.fields.emplace_back();
    field.line = line_;
    field.column = column_;
    if (peek() == '"') {
      read_quoted(field, record);
    } else {
      read_unquoted(field, record);
    }
    if (!end_of_field(record)) {
      record.end = offset_;
      return true;
    }
    // take() checks the limit only for bytes of a field; a long run of bare commas is caught here.
    if (offset_ - record_start_ >= limits_.record) too_long(record);
  }
}

void CsvReader::too_long(const CsvRecord& record) const {
  throw CsvError(record.line, 1,
                 "a record longer than " + std::to_string(limits_.record) + " bytes");
}

// A byte of the field, within the limits.
void CsvReader::take(CsvField& field, const CsvRecord& record, int c) {
  if (field.text.size() >= limits_.field) {
    throw CsvError(field.line, field.column,
                   "a field longer than " + std::to_string(limits_.field) + " bytes, starting " +
                       in_quotes(field.text, 20));
  }
  if (offset_ - record_start_ >= limits_.record) too_long(record);
  field.text += static_cast<char>(c);
}

void CsvReader::read_quoted(CsvField& field, const CsvRecord& record) {
  get();  // the opening quote
  for (;;) {
    const int c = get();
    if (c == EOF) throw CsvError(field.line, field.column, "quoted field not closed");
    if (c == '"') {
      // A quote followed by another stands for one quote, so "a""b" yields a"b. Followed by
      // anything else it closes the field, and end_of_field judges what comes next.
      if (peek() != '"') return;
      get();
    }
    take(field, record, c);
  }
}

void CsvReader::read_unquoted(CsvField& field, const CsvRecord& record) {
  for (int c = peek(); c != EOF && c != ',' && c != '\n' && c != '\r'; c = peek()) {
    if (c == '"') throw CsvError(line_, column_, "quote inside an unquoted field");
    take(field, record, get());
  }
}

bool CsvReader::end_of_field(CsvRecord& record) {
  // Noted before get() moves on, so that an error points at the offending byte.
  const long line = line_;
  const long column = column_;
  const int c = get();
  // Set after every field; the call for the last one leaves the value that counts.
  record.line_ended = c != EOF;
  switch (c) {
    case ',':
      return true;
    case EOF:
    case '\n':
      return false;
    case '\r':
      if (get() == '\n') return false;
      throw CsvError(line, column, "carriage return without a line feed");
    default:
      throw CsvError(line, column, "text after the closing quote of a field");
  }
}

}  // namespace kolvat::batch
