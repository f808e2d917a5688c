#include "batch/append_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kolvat::batch {

namespace {

#if defined(_WIN32)
int open_for_writing(const char* path, bool truncate) {
  return _open(path, _O_WRONLY | _O_CREAT | _O_BINARY | (truncate ? _O_TRUNC : 0),
               _S_IREAD | _S_IWRITE);
}
long write_some(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
}
int cut_to(int fd, std::uint64_t size) {
  return _chsize_s(fd, static_cast<__int64>(size)) == 0 ? 0 : -1;
}
int seek_to(int fd, std::uint64_t size) {
  return _lseeki64(fd, static_cast<__int64>(size), SEEK_SET) < 0 ? -1 : 0;
}
int sync_file(int fd) {
  return _commit(fd);
}
int close_file(int fd) {
  return _close(fd);
}
// Windows cannot rename over an existing file with rename().
int replace_file(const char* from, const char* to) {
  std::remove(to);
  return std::rename(from, to);
}
#else
int open_for_writing(const char* path, bool truncate) {
  return ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0666);
}
long write_some(int fd, const char* data, std::size_t size) {
  return static_cast<long>(::write(fd, data, size));
}
int cut_to(int fd, std::uint64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size));
}
int seek_to(int fd, std::uint64_t size) {
  return ::lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0 ? -1 : 0;
}
int sync_file(int fd) {
  return ::fsync(fd);
}
int close_file(int fd) {
  return ::close(fd);
}
int replace_file(const char* from, const char* to) {
  return std::rename(from, to);
}
#endif

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const long written = write_some(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, errno);
    }
    if (written == 0) throw FileError(path, ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

FileError::FileError(const std::string& path, int error_number)
    : std::runtime_error(path + ": " + std::strerror(error_number)) {}

FileError::FileError(const std::string& path, const std::string& what)
    : std::runtime_error(path + ": " + what) {}

AppendFile::AppendFile(std::string path, std::uint64_t size)
    : path_(std::move(path)),
      fd_(open_for_writing(path_.c_str(), false)),
      size_(size),
      committed_(size) {
  if (fd_ < 0) throw FileError(path_, errno);
  if (cut_to(fd_, size) != 0 || seek_to(fd_, size) != 0) {
    const int error = errno;
    close_file(fd_);
    throw FileError(path_, error);
  }
}

AppendFile::~AppendFile() {
  close_file(fd_);
}

void AppendFile::append(std::string_view bytes) {
  try {
    write_all(fd_, bytes, path_);
  } catch (const FileError&) {
    roll_back();
    throw;
  }
  size_ += bytes.size();
}

void AppendFile::roll_back() {
  // Cutting a file shorter needs no space, so this works on a full disk.
  if (cut_to(fd_, committed_) != 0 || seek_to(fd_, committed_) != 0) {
    throw FileError(path_, errno);
  }
  size_ = committed_;
}

void AppendFile::sync() {
  if (sync_file(fd_) != 0) throw FileError(path_, errno);
}

void write_whole_file(const std::string& path, std::string_view bytes) {
  const int fd = open_for_writing(path.c_str(), true);
  if (fd < 0) throw FileError(path, errno);
  try {
    write_all(fd, bytes, path);
  } catch (const FileError&) {
    close_file(fd);
    throw;
  }
  if (close_file(fd) != 0) throw FileError(path, errno);
}

void write_file_atomically(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".tmp";
  const int fd = open_for_writing(temporary.c_str(), true);
  if (fd < 0) throw FileError(temporary, errno);
  try {
    write_all(fd, bytes, temporary);
  } catch (const FileError&) {
    close_file(fd);
    std::remove(temporary.c_str());
    throw;
  }
  if (close_file(fd) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    throw FileError(temporary, error);
  }
  if (replace_file(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    throw FileError(path, error);
  }
}

}  // namespace kolvat::batch
