/*
 * Tracks two lengths of one open file: bytes written and bytes committed. An append moves only the
 * first, and a failed one cuts the file back to the second. The platform wrappers return 0 on
 * success and -1 on failure.
 */
#include "batch/append_file.hpp"

#include <fcntl.h>

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kolvat::batch {

namespace {

#if defined(_WIN32)
int cut_to(int fd, std::uint64_t size) {
  return _chsize_s(fd, static_cast<__int64>(size)) == 0 ? 0 : -1;
}
int seek_to(int fd, std::uint64_t size) {
  return _lseeki64(fd, static_cast<__int64>(size), SEEK_SET) < 0 ? -1 : 0;
}
int sync_file(int fd) {
  return _commit(fd);
}
#else
int cut_to(int fd, std::uint64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size));
}
int seek_to(int fd, std::uint64_t size) {
  return ::lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0 ? -1 : 0;
}
int sync_file(int fd) {
  return ::fsync(fd);
}
#endif

}  // namespace

AppendFile::AppendFile(const OutputFolder& folder, std::string_view name, std::uint64_t size,
                       bool fresh)
    : path_(folder.path_of(name)),
      fd_(folder.open_file(name, fresh ? OutputFolder::Access::write_new
                                       : OutputFolder::Access::write_existing)),
      size_(size),
      committed_(size) {
  if (cut_to(fd_, size) != 0 || seek_to(fd_, size) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
    // errno is saved first because closing may change it.
    const int error = errno;
    close_quietly(fd_);
    throw FileError(path_, error);
  }
}

AppendFile::~AppendFile() {
  close_quietly(fd_);
}

void AppendFile::append(std::string_view bytes) {
  try {
    write_all(fd_, bytes, path_);
  } catch (const FileError&) {
    // Undoes every append since the last commit: with 500 bytes committed and 300 more appended, a
    // failure here leaves 500.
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

}  // namespace kolvat::batch
