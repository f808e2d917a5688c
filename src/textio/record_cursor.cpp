/*
 * Cuts a byte source into records. begin_next_record() opens one, and fetch() hands out its
 * characters until its end. step_back() returns the source to the record's start and keeps its
 * number for the next begin.
 */
#include "textio/record_cursor.hpp"

namespace kolvat {

bool RecordCursor::begin_next_record() {
  // Skips what the last read left over. With record_done_ set the line end is already taken, and
  // skipping again would lose a whole record.
  if (inside_record_ && !record_done_ && framed()) source_.skip_past(line_end());
  has_lookahead_ = false;
  inside_record_ = false;
  // A buffer holds exactly one record, even an empty one.
  const bool more = framed() ? source_.peek() >= 0 : !buffer_begun_;
  if (!more) return false;
  buffer_begun_ = true;
  if (!stepped_back_) ++record_number_;
  stepped_back_ = false;
  taken_ = 0;
  inside_record_ = true;
  record_done_ = false;
  record_start_ = source_.offset();
  return true;
}

int RecordCursor::fetch() {
  if (!inside_record_ || record_done_) return record_end;
  const int c = source_.peek();
  if (c == ByteSource::read_failed) return read_failed;
  if (c == ByteSource::end_of_input) {
    record_done_ = true;
    return record_end;
  }
  source_.advance();
  if (framing_ == Framing::carriage_returns && c == '\r') {
    record_done_ = true;
    return record_end;
  }
  if (framing_ == Framing::lines) {
    if (c == '\n') {
      record_done_ = true;
      return record_end;
    }
    if (c == '\r') {
      // A carriage return is dropped only right before a line feed: A\r\n gives A, while in A\rB
      // it is an ordinary character.
      const int after = source_.peek();
      if (after == ByteSource::read_failed) return read_failed;
      if (after == '\n') {
        source_.advance();
        record_done_ = true;
        return record_end;
      }
    }
  }
  ++taken_;
  return c;
}

void RecordCursor::step_back() {
  if (!inside_record_) return;
  source_.seek(record_start_);
  inside_record_ = false;
  record_done_ = false;
  has_lookahead_ = false;
  stepped_back_ = true;
}

}  // namespace kolvat
