#include "batch/csv_reader.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "batch/shown_text.hpp"

namespace kolvat::batch {

namespace {
constexpr std::size_t buffer_size = 1 << 16;

// The bytes an unquoted field cannot simply go on over: its end (a comma,
// a line end) and a quote, which is an error there.
constexpr std::array<bool, 256> ends_plain_run = [] {
  std::array<bool, 256> ends{};
  for (const unsigned char c : {',', '\n', '\r', '"'}) ends[c] = true;
  return ends;
}();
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

// The texts of the last record's fields are kept for the next one's, so
// that a steady stream of records allocates nothing.
void CsvReader::recycle(CsvRecord& record) {
  for (CsvField& field : record.fields) {
    if (field.text.capacity() > std::string().capacity()) spare_.push_back(std::move(field.text));
  }
  record.fields.clear();
}

CsvField& CsvReader::new_field(CsvRecord& record) {
  CsvField& field = record.fields.emplace_back();
  if (!spare_.empty()) {
    field.text = std::move(spare_.back());
    spare_.pop_back();
    field.text.clear();
  }
  return field;
}

bool CsvReader::next(CsvRecord& record) {
  recycle(record);
  if (peek() == EOF) return false;
  record.line = line_;
  record_start_ = offset_;
  for (;;) {
    CsvField& field = new_field(record);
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

// The bytes of the buffer from next_ up to the first that ends or breaks an
// unquoted field (none of them a line end), taken at once where the limits
// allow it; what is left at a limit goes byte by byte, so that the error is
// the one take gives.
std::size_t CsvReader::take_plain_run(CsvField& field) {
  const std::size_t field_room =
      limits_.field > field.text.size() ? limits_.field - field.text.size() : 0;
  const std::uint64_t taken = offset_ - record_start_;
  const std::uint64_t record_room = limits_.record > taken ? limits_.record - taken : 0;
  const std::size_t last =
      next_ + static_cast<std::size_t>(std::min<std::uint64_t>(
                  size_ - next_, std::min<std::uint64_t>(field_room, record_room)));
  std::size_t end = next_;
  Fnv1a64 hash = hash_;
  while (end < last && !ends_plain_run[static_cast<unsigned char>(buffer_[end])]) {
    hash.add(static_cast<unsigned char>(buffer_[end]));
    ++end;
  }
  hash_ = hash;
  const std::size_t bulk = end - next_;
  field.text.append(buffer_.data() + next_, bulk);
  next_ += bulk;
  offset_ += bulk;
  column_ += static_cast<long>(bulk);
  return bulk;
}

void CsvReader::read_unquoted(CsvField& field, const CsvRecord& record) {
  for (int c = peek(); c != EOF && c != ',' && c != '\n' && c != '\r'; c = peek()) {
    if (c == '"') throw CsvError(line_, column_, "quote inside an unquoted field");
    if (take_plain_run(field) == 0) take(field, record, get());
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
