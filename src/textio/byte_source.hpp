#pragma once
// Bytes of a file or of a text held in memory, read forward through a
// buffer, with absolute offsets so that a reader can return to a place it
// has passed (the start of a record) without keeping the bytes in between.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kolvat {

class ByteSource {
 public:
  static constexpr int end_of_input = -1;
  static constexpr int read_failed = -2;

  // Reads the file from its start; the source closes it.
  explicit ByteSource(std::FILE* file);
  // Reads the given bytes.
  explicit ByteSource(std::string bytes);

  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ~ByteSource();

  // The next byte (0 to 255) without taking it, end_of_input or read_failed.
  int peek() {
    if (next_ == buffer_.size() && !refill()) return failed_ ? read_failed : end_of_input;
    return static_cast<unsigned char>(buffer_[next_]);
  }
  // Takes the byte that peek() returned; only after a peek() that gave a byte.
  void advance() { ++next_; }

  // Takes every byte up to and including the next `byte`. False when the
  // input ends (or fails) first.
  bool skip_past(char byte);

  // Whether `byte` is anywhere from the next byte to the end of the input;
  // the position stays where it is. False when reading fails first.
  bool holds(char byte);

  // Offset of the next byte from the start of the input.
  std::uint64_t offset() const { return buffer_start_ + next_; }
  // Makes the byte at `offset` the next one. A failed seek fails the source.
  void seek(std::uint64_t offset);

  bool failed() const { return failed_; }
  // The errno of the failed read, or 0.
  int error_number() const { return error_number_; }

 private:
  bool refill();

  std::FILE* file_ = nullptr;  // null for bytes held in memory
  std::string buffer_;
  std::size_t next_ = 0;
  std::uint64_t buffer_start_ = 0;
  bool failed_ = false;
  int error_number_ = 0;
};

}  // namespace kolvat
