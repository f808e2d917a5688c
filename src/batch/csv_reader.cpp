#include "batch/csv_reader.hpp"

namespace kolvat::batch {

namespace {
constexpr std::size_t buffer_size = 1 << 16;
}

CsvReader::CsvReader(std::FILE* file) : file_(file), buffer_(buffer_size) {}

int CsvReader::peek() {
  if (next_ == size_) {
    size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    next_ = 0;
    if (size_ == 0) {
      if (std::ferror(file_)) throw CsvError(line_, column_, "read error");
      return EOF;
    }
    if (at_start_) {
      at_start_ = false;
      // A byte order mark is not part of the first field.
      if (size_ >= 3 && buffer_[0] == '\xEF' && buffer_[1] == '\xBB' && buffer_[2] == '\xBF') {
        for (std::size_t i = 0; i < 3; ++i) {
          hash_ = (hash_ ^ static_cast<unsigned char>(buffer_[i])) * 0x100000001b3u;
        }
        next_ = 3;
        if (size_ == 3) return peek();
      }
    }
  }
  return static_cast<unsigned char>(buffer_[next_]);
}

int CsvReader::get() {
  const int c = peek();
  if (c == EOF) return EOF;
  ++next_;
  hash_ = (hash_ ^ static_cast<unsigned>(c)) * 0x100000001b3u;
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
  for (;;) {
    CsvField& field = record.fields.emplace_back();
    field.line = line_;
    field.column = column_;
    if (peek() == '"') {
      read_quoted(field);
    } else {
      read_unquoted(field);
    }
    if (!end_of_field()) return true;
  }
}

void CsvReader::read_quoted(CsvField& field) {
  get();  // the opening quote
  for (;;) {
    const int c = get();
    if (c == EOF) throw CsvError(field.line, field.column, "quoted field not closed");
    if (c == '"') {
      if (peek() != '"') return;
      get();
    }
    field.text += static_cast<char>(c);
  }
}

void CsvReader::read_unquoted(CsvField& field) {
  for (int c = peek(); c != EOF && c != ',' && c != '\n' && c != '\r'; c = peek()) {
    if (c == '"') throw CsvError(line_, column_, "quote inside an unquoted field");
    field.text += static_cast<char>(get());
  }
}

bool CsvReader::end_of_field() {
  const long line = line_;
  const long column = column_;
  const int c = get();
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
