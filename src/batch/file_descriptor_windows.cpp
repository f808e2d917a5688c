/*
 * Implements the descriptor functions on the Microsoft C runtime, whose read and write calls take
 * an unsigned count and return an int, so large transfers are split into chunks.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "batch/failures.hpp"
#include "batch/file_descriptor.hpp"

namespace kolvat::batch {

namespace {
// The most one call reads or writes.
constexpr unsigned largest_chunk = 1u << 30;
}  // namespace

long read_some(int fd, char* into, std::size_t size) {
  // A request for 3 GiB reads at most 1 GiB; callers must go by the returned count.
  return _read(fd, into, static_cast<unsigned>(size > largest_chunk ? largest_chunk : size));
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    // The cap of 1 GiB keeps the count within the int that _write returns; 2.5 GiB takes at least
    // three rounds.
    const unsigned chunk =
        bytes.size() > largest_chunk ? largest_chunk : static_cast<unsigned>(bytes.size());
    const int written = _write(fd, bytes.data(), chunk);
    if (written < 0) throw FileError(path, errno);
    if (written == 0) throw FileError(path, ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void close_checked(int fd, const std::string& path, bool sync) {
  if ((sync && _commit(fd) != 0) || _close(fd) != 0) throw FileError(path, errno);
}

void close_quietly(int fd) {
  _close(fd);
}

int cut_to(int fd, std::uint64_t size) {
  // _chsize_s returns an error number on failure, turned here into -1.
  return _chsize_s(fd, static_cast<__int64>(size)) == 0 ? 0 : -1;
}

int seek_to(int fd, std::uint64_t offset) {
  // The 64-bit call is needed because long has 32 bits on Windows.
  return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0 ? -1 : 0;
}

int sync_file(int fd) {
  return _commit(fd);
}

long long link_count(int fd) {
  struct _stat64 status {};
  return _fstat64(fd, &status) == 0 ? status.st_nlink : 1;
}

bool is_folder(int fd) {
  struct _stat64 status {};
  return _fstat64(fd, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
}

int open_to_read_only(const char* path) {
  return _open(path, _O_RDONLY | _O_BINARY);
}

int standard_input_fd() {
  // In text mode the runtime would turn CR LF into LF and take Ctrl-Z as the end of input, so byte
  // offsets and hashes would no longer match the input.
  _setmode(0, _O_BINARY);
  return 0;
}

}  // namespace kolvat::batch
