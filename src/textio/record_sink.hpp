#pragma once
// Where rendered records go: an open file (standard output) or a text held
// in memory. Every write to a file is checked. Like a stream's error state,
// the sink keeps its first failure and writes nothing after it, so that the
// writer goes on cheaply and its owner checks once.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "textio/write_error.hpp"

namespace kolvat {

// Every record ends with the build's line end.
#if defined(_WIN32)
inline constexpr std::string_view line_end = "\r\n";
#else
inline constexpr std::string_view line_end = "\n";
#endif

class RecordSink {
 public:
  // Records to `file`, which is named by `unit` and `name` in the write
  // diagnostic. The records carry their own line ends, so on Windows the
  // file is switched to binary mode, where a text-mode stream would turn
  // CR LF into CR CR LF.
  static RecordSink to_file(std::FILE* file, int unit = 6, std::string name = "stdout");
  // Records kept in memory, read back with captured().
  static RecordSink in_memory();

  // Writes one whole record followed by the line end.
  void write_record(std::string_view record);
  // Appends raw characters (no line end), e.g. a prompt.
  void write_raw(std::string_view text);
  // Hands what is buffered to the system.
  void flush();
  // Flushes and closes the file. Nothing is written after it.
  void close();

  // The first write, flush or close that failed; nothing while all went well.
  const std::optional<WriteError>& error() const { return error_; }

  // What an in-memory sink has received so far.
  const std::string& captured() const { return captured_; }
  std::string take_captured() { return std::move(captured_); }

  // The buffer in which writers build their records; reused from write to
  // write, so that a table row allocates nothing once it has grown.
  std::string& record_buffer() { return record_buffer_; }

 private:
  RecordSink(std::FILE* file, int unit, std::string name);
  void write_bytes(std::string_view bytes);
  void fail(int error_number);

  std::FILE* file_;
  int unit_;
  std::string name_;
  bool stopped_ = false;  // a write failed or the file was closed: no more writes
  std::optional<WriteError> error_;
  std::string captured_;
  std::string record_buffer_;
};

}  // namespace kolvat
