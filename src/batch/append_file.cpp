#include "batch/append_file.hpp"

#include <cerrno>
#include <string>

#include "batch/file_descriptor.hpp"

namespace kolvat::batch {

namespace {

// `name`, open to be written. A file with other hard links (a snapshot made
// with cp -al shares it) is never written in place: its first `size` bytes
// are copied to a new file renamed into place, and the other names keep
// the file as it was.
int open_own(const OutputFolder& folder, std::string_view name, std::uint64_t size, bool fresh) {
  int fd = folder.open_file(
      name, fresh ? OutputFolder::Access::write_new : OutputFolder::Access::write_existing);
  if (link_count(fd) <= 1) return fd;
  const std::string temporary = std::string(name) + ".tmp";
  folder.remove(temporary);
  const int own = folder.open_file(temporary, OutputFolder::Access::write_new);
  try {
    if (seek_to(fd, 0) != 0) throw FileError(folder.path_of(name), errno);
    char buffer[1 << 16];
    for (std::uint64_t left = size; left != 0;) {
      const long got = read_some(fd, buffer, left < sizeof buffer ? left : sizeof buffer);
      if (got < 0) throw FileError(folder.path_of(name), errno);
      if (got == 0) break;  // shorter than `size`: the caller cuts it
      write_all(own, std::string_view(buffer, static_cast<std::size_t>(got)),
                folder.path_of(temporary));
      left -= static_cast<std::uint64_t>(got);
    }
    if (sync_file(own) != 0) throw FileError(folder.path_of(temporary), errno);
    close_quietly(fd);
    fd = -1;
    folder.rename(temporary, name);
  } catch (...) {
    if (fd >= 0) close_quietly(fd);
    close_quietly(own);
    folder.remove(temporary);
    throw;
  }
  return own;
}

}  // namespace

AppendFile::AppendFile(const OutputFolder& folder, std::string_view name, std::uint64_t size,
                       bool fresh)
    : path_(folder.path_of(name)),
      fd_(open_own(folder, name, size, fresh)),
      size_(size),
      committed_(size) {
  if (cut_to(fd_, size) != 0 || seek_to(fd_, size) != 0) {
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
