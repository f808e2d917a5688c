#include "textio/regular_file.hpp"

#include <cerrno>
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
using Status = struct _stat64;
using Mode = unsigned short;
bool is_regular(Mode mode) {
  return (mode & _S_IFMT) == _S_IFREG;
}
std::string kind_of(Mode mode) {
  if ((mode & _S_IFMT) == _S_IFDIR) return "a directory";
  if ((mode & _S_IFMT) == _S_IFCHR) return "a device";
  return "not a regular file";
}
int status_of(const std::string& path, Status& status) {
  return _stat64(path.c_str(), &status);
}
#else
using Status = struct stat;
using Mode = mode_t;
bool is_regular(Mode mode) {
  return S_ISREG(mode);
}
std::string kind_of(Mode mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}
int status_of(const std::string& path, Status& status) {
  return ::stat(path.c_str(), &status);
}
#endif

// Why a file of this kind and size is not read; empty when it is.
std::string refusal_of(const Status& status, std::uint64_t max_bytes) {
  if (!is_regular(status.st_mode)) return kind_of(status.st_mode) + ", not a regular file";
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > max_bytes) return too_large(size, max_bytes);
  return {};
}

FileRefusal refused(std::string reason, int system_error = 0) {
  return {false, std::move(reason), system_error};
}

// Why the system would not open `path` (errno `error`): missing, a kind
// that does not open for reading (a socket), or the system's reason.
FileRefusal not_opened(const std::string& path, int error) {
  if (names_nothing(path)) return {true, {}, error};
  Status status{};
  if (status_of(path, status) == 0 && !is_regular(status.st_mode)) {
    return refused(kind_of(status.st_mode) + ", not a regular file", error);
  }
  return refused(system_error_reason(error), error);
}

}  // namespace

std::string system_error_reason(int error_number) {
  switch (error_number) {
    case EACCES:
    case EPERM:
      return "permission denied";
    case ELOOP:
      return "a loop of symbolic links";
    case ENAMETOOLONG:
      return "a file name too long";
    case ENOTDIR:
      return "a part of the path is not a directory";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case ENOMEM:
      return "out of memory";
    case EIO:
      return "an input/output error";
    case EISDIR:
      return "a directory, not a regular file";
    default:
      break;
  }
  // The C library's words, in the C locale that no client changes for
  // messages; lower-cased to read on after a colon.
  std::string words = std::generic_category().message(error_number);
  if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') words[0] = char(words[0] - 'A' + 'a');
  return words;
}

#if defined(_WIN32)

// Windows has no FIFO that an open waits on: the file is opened, then
// looked at.
OpenedFile open_regular_file(const std::string& path, std::uint64_t max_bytes) {
  OpenedFile opened;
  if (path.find('\0') != std::string::npos) {
    opened.refusal = refused("a file name holding a NUL byte, which no file can have");
    return opened;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    // A directory does not open at all here: say so, as the other
    // systems do once it is open.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
      opened.refusal = refused("a directory, not a regular file", error);
    } else {
      opened.refusal = not_opened(path, error);
    }
    return opened;
  }
  Status status;
  if (_fstat64(_fileno(file), &status) == 0) {
    opened.refusal.reason = refusal_of(status, max_bytes);
    if (opened.refusal.reason.empty()) opened.file = file;
  } else {
    opened.refusal = refused(system_error_reason(errno), errno);
  }
  if (opened.file == nullptr) std::fclose(file);
  return opened;
}

#else

// Opened without blocking, so that a FIFO without a writer does not hold
// the open; a regular file is then read in blocking mode as usual. Where
// the open itself may wait on a FIFO whatever its flags (Node's file system
// under WebAssembly), the path is looked at first.
OpenedFile open_regular_file(const std::string& path, std::uint64_t max_bytes) {
  OpenedFile opened;
  if (path.find('\0') != std::string::npos) {
    opened.refusal = refused("a file name holding a NUL byte, which no file can have");
    return opened;
  }
#if defined(__EMSCRIPTEN__)
  Status before{};
  if (status_of(path, before) == 0 && !is_regular(before.st_mode)) {
    opened.refusal = refused(refusal_of(before, max_bytes));
    return opened;
  }
#endif
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) {
    opened.refusal = not_opened(path, errno);
    return opened;
  }
  Status status;
  if (fstat(fd, &status) == 0) {
    opened.refusal.reason = refusal_of(status, max_bytes);
    const int flags = fcntl(fd, F_GETFL);
    if (opened.refusal.reason.empty() && flags != -1 &&
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1) {
      opened.file = fdopen(fd, "rb");
    }
  }
  if (opened.file == nullptr) {
    if (opened.refusal.reason.empty()) opened.refusal = refused(system_error_reason(errno), errno);
    close(fd);
  }
  return opened;
}

#endif

std::variant<std::string, FileRefusal> read_regular_file(const std::string& path,
                                                         std::uint64_t max_bytes) {
  OpenedFile opened = open_regular_file(path, max_bytes);
  if (opened.file == nullptr) return std::move(opened.refusal);
  std::string bytes;
  char buffer[1 << 14];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, opened.file)) > 0) {
    bytes.append(buffer, got);
    if (bytes.size() > max_bytes) break;  // it grew since it was looked at
  }
  const bool failed = std::ferror(opened.file) != 0;
  const int error = errno;
  std::fclose(opened.file);
  if (failed) return refused(system_error_reason(error), error);
  if (bytes.size() > max_bytes) return refused(too_large(bytes.size(), max_bytes));
  return bytes;
}

}  // namespace kolvat
