#include "textio/free_form_read.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "textio/number_conversion.hpp"
#include "textio/number_scanner.hpp"

namespace kolvat {
namespace {

constexpr int record_end = RecordCursor::record_end;
constexpr int read_failed = RecordCursor::read_failed;

bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\r';
}
bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
bool is_quote(int c) {
  return c == '\'' || c == '"';
}
// An unquoted value ends at a blank, a comma, a slash or the record end.
bool ends_word(int c) {
  return c < 0 || is_blank(c) || c == ',' || c == '/';
}

// Repeat counts beyond the number of targets all mean the same.
constexpr std::uint64_t repeat_cap = std::uint64_t{1} << 32;

// One value as its targets may need it: the leading characters for a text,
// the scan for a number. Words of any length pass through in bounded space.
class Value {
 public:
  explicit Value(std::size_t text_capacity) : text_capacity_(text_capacity) {}

  void add(int c) {
    const char ch = static_cast<char>(c);
    if (text_.size() < text_capacity_) text_.push_back(ch);
    if (shown_.size() < shown_limit) shown_.push_back(ch);
    if (!quoted_) scanner_.add(ch);
  }
  // The leading characters of the value, for a diagnostic.
  const std::string& shown() const { return shown_; }
  void mark_quoted() { quoted_ = true; }

  ReadStatus store(const ReadTarget& target) {
    if (target.kind() == ReadTarget::Kind::text) {
      const std::span<char> out = target.text();
      const std::size_t kept = std::min(out.size(), text_.size());
      std::copy_n(text_.begin(), kept, out.begin());
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(), ' ');
      return ReadStatus::ok;
    }
    if (quoted_) return ReadStatus::syntax_error;
    if (!scanned_) scanned_ = scanner_.finish();
    if (!scanned_->syntax_ok) return ReadStatus::syntax_error;
    if (target.kind() == ReadTarget::Kind::real) {
      const std::optional<double> real = convert_real(*scanned_);
      if (!real) return ReadStatus::conversion_error;
      target.real() = *real;
    } else {
      const std::optional<std::int32_t> integer = convert_integer(*scanned_);
      if (!integer) return ReadStatus::conversion_error;
      target.integer() = *integer;
    }
    return ReadStatus::ok;
  }

 private:
  // A diagnostic shows this many characters of a value at most.
  static constexpr std::size_t shown_limit = 40;

  std::size_t text_capacity_;
  std::string text_;
  std::string shown_;
  bool quoted_ = false;
  NumberScanner scanner_;
  std::optional<ScannedNumber> scanned_;
};

class FreeFormRead {
 public:
  FreeFormRead(RecordCursor& cursor, std::span<const ReadTarget> targets)
      : cursor_(cursor), targets_(targets) {
    for (const ReadTarget& target : targets) {
      if (target.kind() == ReadTarget::Kind::text) {
        text_capacity_ = std::max(text_capacity_, target.text().size());
      }
    }
  }

  ReadStatus run() {
    if (!cursor_.begin_next_record()) return input_ended();
    bool after_value = false;
    while (next_ < targets_.size()) {
      const int c = skip_blanks();
      if (c == read_failed) return failed_here(ReadStatus::read_error);
      if (c == record_end) return ended_here(ReadStatus::end_of_file);
      if (after_value) {
        after_value = false;
        // The comma that separates this value from the last one.
        if (c == ',') {
          cursor_.advance();
          continue;
        }
      }
      if (c == ',') {
        cursor_.advance();
        ++next_;  // a null value
        continue;
      }
      if (c == '/') return ReadStatus::ok;
      if (const ReadStatus status = read_item(); status != ReadStatus::ok) return status;
      after_value = true;
    }
    return ReadStatus::ok;
  }

  const ReadPlace& place() const { return place_; }

 private:
  ReadStatus input_ended() {
    return cursor_.failed() ? failed_here(ReadStatus::read_error)
                            : ended_here(ReadStatus::end_of_file);
  }
  ReadStatus failed_here(ReadStatus status) {
    place_.record = cursor_.record_number();
    place_.column = cursor_.column();
    return status;
  }
  ReadStatus ended_here(ReadStatus status) {
    place_.record = cursor_.record_number();
    place_.at_end = true;
    return status;
  }
  // A failure in the value that starts at the place noted for it.
  ReadStatus failed_in(const Value& value, ReadStatus status) {
    place_.text = value.shown();
    return status;
  }

  // The first character that is not a blank, going on to later records;
  // record_end when the input ends first.
  int skip_blanks() {
    for (;;) {
      const int c = cursor_.peek();
      if (is_blank(c)) {
        cursor_.advance();
      } else if (c == record_end) {
        if (!cursor_.begin_next_record()) return cursor_.failed() ? read_failed : record_end;
      } else {
        return c;
      }
    }
  }

  // One item: an optional repeat count, then a value or nothing (nulls).
  ReadStatus read_item() {
    const bool text_target = targets_[next_].kind() == ReadTarget::Kind::text;
    Value value(text_capacity_);
    place_.record = cursor_.record_number();
    place_.column = cursor_.column();
    std::uint64_t repeat = 1;
    // Whether characters of the value itself have been taken already.
    bool value_begun = false;
    int c = cursor_.peek();
    if (!(text_target && is_quote(c))) {
      // Leading digits are the start of the value unless a '*' follows.
      std::uint64_t count = 0;
      bool counted = false;
      for (; is_digit(c); c = cursor_.peek()) {
        count = std::min(count * 10 + static_cast<unsigned>(c - '0'), repeat_cap);
        counted = true;
        value.add(c);
        cursor_.advance();
      }
      if (counted && c == '*') {
        cursor_.advance();
        if (count == 0) {
          value.add('*');
          return failed_in(value, ReadStatus::syntax_error);
        }
        repeat = count;
        value = Value(text_capacity_);
        c = cursor_.peek();
        if (ends_word(c)) {
          skip_targets(repeat);  // r null values
          return ReadStatus::ok;
        }
      } else {
        value_begun = counted;
      }
    }
    if (text_target && !value_begun && is_quote(c)) {
      if (const ReadStatus status = read_quoted(value); status != ReadStatus::ok) {
        return failed_in(value, status);
      }
    } else {
      for (; !ends_word(c); c = cursor_.peek()) {
        value.add(c);
        cursor_.advance();
      }
      if (c == read_failed) return failed_in(value, ReadStatus::read_error);
    }
    const std::size_t end =
        next_ + static_cast<std::size_t>(std::min<std::uint64_t>(repeat, targets_.size() - next_));
    for (; next_ < end; ++next_) {
      if (const ReadStatus status = value.store(targets_[next_]); status != ReadStatus::ok) {
        return failed_in(value, status);
      }
    }
    return ReadStatus::ok;
  }

  // A text in apostrophes or double quotes, where a doubled quote stands
  // for one. It may go on over record ends, which add nothing to it.
  ReadStatus read_quoted(Value& value) {
    const int quote = cursor_.get();
    value.mark_quoted();
    for (;;) {
      const int c = cursor_.get();
      if (c == read_failed) return ReadStatus::read_error;
      if (c == record_end) {
        if (!cursor_.begin_next_record()) return input_ended();
        continue;
      }
      if (c == quote) {
        if (cursor_.peek() != quote) return ReadStatus::ok;
        cursor_.advance();
      }
      value.add(c);
    }
  }

  void skip_targets(std::uint64_t count) {
    next_ += static_cast<std::size_t>(std::min<std::uint64_t>(count, targets_.size() - next_));
  }

  RecordCursor& cursor_;
  std::span<const ReadTarget> targets_;
  std::size_t text_capacity_ = 0;
  std::size_t next_ = 0;
  ReadPlace place_;
};

}  // namespace

ReadStatus read_free_form_values(RecordCursor& cursor, std::span<const ReadTarget> targets,
                                 ReadPlace* place) {
  FreeFormRead read(cursor, targets);
  const ReadStatus status = read.run();
  if (place != nullptr) *place = read.place();
  return status;
}

ReadStatus read_whole_record(RecordCursor& cursor, std::span<char> target, ReadPlace* place) {
  ReadPlace ignored;
  ReadPlace& at = place != nullptr ? *place : ignored;
  at = ReadPlace{};
  if (!cursor.begin_next_record()) {
    at.record = cursor.record_number();
    at.at_end = !cursor.failed();
    return cursor.failed() ? ReadStatus::read_error : ReadStatus::end_of_file;
  }
  at.record = cursor.record_number();
  std::size_t filled = 0;
  for (; filled < target.size(); ++filled) {
    const int c = cursor.get();
    if (c == read_failed) {
      at.column = cursor.column();
      return ReadStatus::read_error;
    }
    if (c == record_end) break;
    target[filled] = static_cast<char>(c);
  }
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(filled), target.end(), ' ');
  return ReadStatus::ok;
}

}  // namespace kolvat
