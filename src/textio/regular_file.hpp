#pragma once
// Opening a file to read records from: the one guard of every client
// (kolvat, the batch tool, the Python module). Only a regular file is read,
// and only one of at most a given size: a FIFO, a socket, a device such as
// /dev/zero or a directory is refused without a byte read and without
// waiting, so that a reader never blocks on a pipe without a writer nor
// spins on endless input. A file that is not opened says why, in the words
// every client shows.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <variant>

namespace kolvat {

inline constexpr std::uint64_t any_size = std::numeric_limits<std::uint64_t>::max();

// Why a path is not read.
struct FileRefusal {
  bool missing = false;  // the path names nothing
  // Why a file that exists (or a path that cannot name one) is not read,
  // e.g. "a FIFO, not a regular file", "permission denied"; empty when the
  // path is missing.
  std::string reason;
  int system_error = 0;  // the errno of a refusal by the system, else 0
};

struct OpenedFile {
  std::FILE* file = nullptr;  // open for binary reading; null when refused
  FileRefusal refusal;        // why not, when file is null
};

// Opens `path` for reading when it is a regular file of at most
// `max_bytes` bytes; the caller closes the file. A path holding a NUL byte
// names no file and is refused, never cut at the NUL.
OpenedFile open_regular_file(const std::string& path, std::uint64_t max_bytes = any_size);

// The whole of the regular file at `path`, when it holds at most
// `max_bytes` bytes (also when it grew past them while read), or why not.
std::variant<std::string, FileRefusal> read_regular_file(const std::string& path,
                                                         std::uint64_t max_bytes);

// The words of a system error number, as a refusal's reason gives them,
// e.g. "permission denied"; independent of the locale.
std::string system_error_reason(int error_number);

}  // namespace kolvat
