#include "textio/regular_file.hpp"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <sys/types.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kolvat {

namespace {

bool names_nothing(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::status(path, ignored).type() == std::filesystem::file_type::not_found;
}

std::string too_large(std::uint64_t size, std::uint64_t max_bytes) {
  return "a file of " + std::to_string(size) + " bytes, more than the " +
         std::to_string(max_bytes) + " allowed";
}

#if defined(_WIN32)
std::string kind_of(unsigned short mode) {
  if ((mode & _S_IFMT) == _S_IFDIR) return "a directory";
  if ((mode & _S_IFMT) == _S_IFCHR) return "a device";
  return "not a regular file";
}
#else
std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}
#endif

// Why a file of this kind and size is not read; empty when it is.
template <class Status>
std::string refusal_of(const Status& status, std::uint64_t max_bytes) {
#if defined(_WIN32)
  const bool regular = (status.st_mode & _S_IFMT) == _S_IFREG;
#else
  const bool regular = S_ISREG(status.st_mode);
#endif
  if (!regular) return kind_of(status.st_mode) + ", not a regular file";
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > max_bytes) return too_large(size, max_bytes);
  return {};
}

}  // namespace

#if defined(_WIN32)

// Windows has no FIFO that an open waits on: the file is opened, then
// looked at.
OpenedFile open_regular_file(const std::string& path, std::uint64_t max_bytes) {
  OpenedFile opened;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // A directory does not open at all here: say so, as the other
    // systems do once it is open.
    opened.missing = names_nothing(path);
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
      opened.refusal = "a directory, not a regular file";
    }
    return opened;
  }
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) == 0) {
    opened.refusal = refusal_of(status, max_bytes);
    if (opened.refusal.empty()) opened.file = file;
  }
  if (opened.file == nullptr) std::fclose(file);
  return opened;
}

#else

// Opened without blocking, so that a FIFO without a writer does not hold
// the open; a regular file is then read in blocking mode as usual.
OpenedFile open_regular_file(const std::string& path, std::uint64_t max_bytes) {
  OpenedFile opened;
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) {
    opened.missing = names_nothing(path);
    return opened;
  }
  struct stat status;
  if (fstat(fd, &status) == 0) {
    opened.refusal = refusal_of(status, max_bytes);
    const int flags = fcntl(fd, F_GETFL);
    if (opened.refusal.empty() && flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1) {
      opened.file = fdopen(fd, "rb");
    }
  }
  if (opened.file == nullptr) close(fd);
  return opened;
}

#endif

}  // namespace kolvat
