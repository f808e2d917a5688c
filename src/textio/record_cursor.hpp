#pragma once
// Records over a byte source: where each record starts and ends, one
// character at a time, and the return to the start of the current record.
//
// A record is the characters of one line without its line feed; one
// carriage return directly before the line feed is not part of it either.
// The last line of a file needs no line feed. A text whose lines end in
// carriage returns alone is framed by them instead (carriage_returns). A
// buffer is one record of its own length, line feeds included.

#include <cstdint>
#include <string>

#include "textio/byte_source.hpp"

namespace kolvat {

class RecordCursor {
 public:
  // What get() and peek() return besides a character (0 to 255).
  static constexpr int record_end = -1;
  static constexpr int read_failed = -2;

  enum class Framing : unsigned char { lines, carriage_returns, single_record };

  RecordCursor(ByteSource& source, Framing framing) : source_(source), framing_(framing) {}

  // Moves to the start of the record after the one the last read ended in
  // (or to the next record after a step back). False when there is no
  // further record, or when reading failed (failed() tells).
  bool begin_next_record();

  // The next character of the current record, record_end or read_failed.
  int peek() {
    if (!has_lookahead_) {
      lookahead_ = fetch();
      has_lookahead_ = true;
    }
    return lookahead_;
  }
  int get() {
    const int c = peek();
    if (c >= 0) has_lookahead_ = false;
    return c;
  }
  void advance() { get(); }

  // The next read starts again at the beginning of the record in which the
  // last read ended. Nothing moves when no record has been begun since the
  // last step back, nor at the end of the input.
  void step_back();

  bool failed() const { return source_.failed(); }

  // The number of the current record, from 1 (0 before the first), and
  // the column of its next character, from 1.
  int record_number() const { return record_number_; }
  int column() const { return taken_ - (has_lookahead_ && lookahead_ >= 0 ? 1 : 0) + 1; }

 private:
  int fetch();

  ByteSource& source_;
  Framing framing_;
  // Between records, or inside the record that starts at record_start_.
  bool inside_record_ = false;
  // The current record's end has been taken (its line feed, if any, too).
  bool record_done_ = false;
  std::uint64_t record_start_ = 0;
  bool buffer_begun_ = false;
  int lookahead_ = record_end;
  bool has_lookahead_ = false;
  int record_number_ = 0;
  int taken_ = 0;              // characters of the current record fetched
  bool stepped_back_ = false;  // the next record begun is the current one again

  bool framed() const { return framing_ != Framing::single_record; }
  char line_end() const { return framing_ == Framing::carriage_returns ? '\r' : '\n'; }
};

}  // namespace kolvat
