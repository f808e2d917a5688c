/*
 * Implements the descriptor functions on POSIX calls. Writing and checked closing throw FileError,
 * while the others return a value and leave errno to the caller.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "batch/failures.hpp"
#include "batch/file_descriptor.hpp"

namespace kolvat::batch {

long read_some(int fd, char* into, std::size_t size) {
  return static_cast<long>(::read(fd, into, size));
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal came before any byte was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      throw FileError(path, errno);
    }
    // Without progress the loop would never end, so a zero count is reported as a full device.
    if (written == 0) throw FileError(path, ENOSPC);
    // write() may take only part of the bytes; the rest goes out in the next round.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Synced first: what is renamed into place after it is on the storage
// device, not only in the page cache.
void close_checked(int fd, const std::string& path, bool sync) {
  if (sync && ::fsync(fd) != 0) {
    // Saved because close() may overwrite errno before the error is reported.
    const int error = errno;
    ::close(fd);
    throw FileError(path, error);
  }
  if (::close(fd) != 0) throw FileError(path, errno);
}

void close_quietly(int fd) {
  ::close(fd);
}

int cut_to(int fd, std::uint64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size));
}

int seek_to(int fd, std::uint64_t offset) {
  // lseek() returns the new offset, which may not fit an int, so only success or failure is passed
  // on.
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? -1 : 0;
}

int sync_file(int fd) {
  return ::fsync(fd);
}

long long link_count(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 ? static_cast<long long>(status.st_nlink) : 1;
}

bool is_folder(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

int open_to_read_only(const char* path) {
  return ::open(path, O_RDONLY | O_CLOEXEC);
}

int standard_input_fd() {
  return 0;
}

}  // namespace kolvat::batch
