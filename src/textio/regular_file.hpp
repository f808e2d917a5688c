#pragma once
// Opening a file to read records from: only a regular file, and only one of
// at most a given size. A FIFO, a device such as /dev/zero or a directory
// is refused without a byte read and without waiting, so that a reader
// never blocks on a pipe without a writer nor spins on endless input.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace kolvat {

inline constexpr std::uint64_t any_size = std::numeric_limits<std::uint64_t>::max();

struct OpenedFile {
  std::FILE* file = nullptr;  // open for binary reading; null when not opened
  bool missing = false;       // the path names nothing
  // Why a file that exists is not read, e.g. "a FIFO, not a regular file";
  // empty when it was opened, or when the system would not open it.
  std::string refusal;
};

// Opens `path` for reading when it is a regular file of at most
// `max_bytes` bytes; the caller closes the file.
OpenedFile open_regular_file(const std::string& path, std::uint64_t max_bytes = any_size);

}  // namespace kolvat
