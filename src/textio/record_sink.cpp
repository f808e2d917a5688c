/*
 * Sends bytes either to a stdio file or, when there is no file, to a string in memory. Records and
 * raw text both pass through write_bytes(), where stopped_ turns every write after a failure or a
 * close into a no-op. Failed writes, flushes and closes end in fail(), which keeps only the first
 * error.
 */
#include "textio/record_sink.hpp"

#include <cerrno>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace kolvat {

RecordSink::RecordSink(std::FILE* file, int unit, std::string name)
    : file_(file), unit_(unit), name_(std::move(name)) {
#if defined(_WIN32)
  if (file_ != nullptr) _setmode(_fileno(file_), _O_BINARY);
#endif
}

RecordSink RecordSink::to_file(std::FILE* file, int unit, std::string name) {
  return RecordSink(file, unit, std::move(name));
}

RecordSink RecordSink::in_memory() {
  return RecordSink(nullptr, 0, "memory");
}

void RecordSink::write_record(std::string_view record) {
  write_bytes(record);
  write_bytes(line_end);
}

void RecordSink::write_raw(std::string_view text) {
  write_bytes(text);
}

void RecordSink::write_bytes(std::string_view bytes) {
  if (stopped_) return;
  if (file_ == nullptr) {
    captured_.append(bytes);
    return;
  }
  if (bytes.empty()) return;
  // Cleared first so that a failure that sets no errno is kept as 0 and not as a stale reason from
  // an earlier call.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
}

void RecordSink::flush() {
  if (stopped_ || file_ == nullptr) return;
  errno = 0;
  if (std::fflush(file_) != 0) fail(errno);
}

void RecordSink::close() {
  if (file_ == nullptr) return;
  // Needed because file_ becomes null below: without it, later writes would be taken for an
  // in-memory sink's and pile up in captured_.
  stopped_ = true;
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) fail(errno);
}

void RecordSink::fail(int error_number) {
  stopped_ = true;
  if (!error_) error_ = WriteError{unit_, name_, error_number};
}

}  // namespace kolvat
