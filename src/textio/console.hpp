#pragma once
// The console: standard output for records, standard input for the pause.

#include <cstdio>
#include <string>
#include <string_view>

namespace kolvat {

// Every record ends with the build's line end.
#if defined(_WIN32)
inline constexpr std::string_view line_end = "\r\n";
#else
inline constexpr std::string_view line_end = "\n";
#endif

class Console {
 public:
  // Records go to `out` (flushed at every stop and pause); the pause reads `in`.
  // The records carry their own line ends, so on Windows `out` is switched to
  // binary mode, where a text-mode stream would turn CR LF into CR CR LF.
  explicit Console(std::FILE* out = stdout, std::FILE* in = stdin);

  // A console that keeps its records in memory, for tests and embedding.
  // Its pause shows the message and the prompt in the capture, counts the
  // pause and goes on, since there is no user to answer it.
  static Console capturing();
  bool is_capturing() const { return out_ == nullptr; }

  // Writes one whole record followed by the line end.
  void write_record(std::string_view record);
  // Appends raw characters (no line end), e.g. a prompt.
  void write_raw(std::string_view text);
  void flush();

  std::FILE* input() const { return in_; }
  // What a capturing console has received so far.
  const std::string& captured() const { return captured_; }
  int pauses() const { return pauses_; }
  void count_pause() { ++pauses_; }

  // The buffer in which writers build their records; reused from write to
  // write, so that a table row allocates nothing once it has grown.
  std::string& record_buffer() { return record_buffer_; }

 private:
  std::FILE* out_;
  std::FILE* in_;
  std::string captured_;
  std::string record_buffer_;
  int pauses_ = 0;
};

}  // namespace kolvat
