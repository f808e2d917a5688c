#include "batch/output_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "batch/failures.hpp"
#include "batch/shown_text.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

namespace kolvat::batch {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse_link(const std::string& path) {
  throw Refusal(shown_path(path) +
                " is a symbolic link; kolvat-batch reads and writes only files it made itself");
}

[[noreturn]] void refuse_kind(const std::string& path, const char* wanted) {
  throw Refusal(shown_path(path) + " is not a " + wanted);
}

std::string name_text(std::string_view name) {
  return std::string(name);
}

// Makes the folder `path` with its parents when it is missing; whether it
// made it. A folder that cannot be made is named with the reason and the
// folder it was to be made in (a parent that is not writable, say).
bool make_folder(const std::string& path) {
  std::error_code error;
  const bool created = fs::create_directories(path, error);
  std::error_code ignored;
  if (!error || fs::exists(fs::symlink_status(path, ignored))) return created;
  fs::path parent = fs::path(path).parent_path();
  while (!parent.empty() && !fs::exists(parent, ignored) && parent != parent.parent_path()) {
    parent = parent.parent_path();
  }
  throw FileError(path, "cannot make the folder in " + shown_path(parent.string()) + " (" +
                            error.message() + ")");
}

}  // namespace

std::string OutputFolder::path_of(std::string_view name) const {
  return path_ + "/" + name_text(name);
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), created_(other.created_) {}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
  std::swap(path_, other.path_);
  std::swap(fd_, other.fd_);
  std::swap(created_, other.created_);
  return *this;
}

void OutputFolder::write_atomically(std::string_view name, std::string_view bytes,
                                    std::string_view temporary_name, Sync sync) const {
  const std::string temporary =
      temporary_name.empty() ? name_text(name) + ".tmp" : name_text(temporary_name);
  remove(temporary);
  const int fd = open_file(temporary, Access::write_new);
  try {
    write_all(fd, bytes, path_of(temporary));
  } catch (const FileError&) {
    close_quietly(fd);
    remove(temporary);
    throw;
  }
  try {
#if defined(__linux__)
    close_checked(fd, path_of(temporary), sync == Sync::now);
#else
    (void)sync;
    close_checked(fd, path_of(temporary));
#endif
  } catch (const FileError&) {
    remove(temporary);
    throw;
  }
  rename(temporary, name);
}

#if defined(_WIN32)

OutputFolder OutputFolder::open(const std::string& path, bool create) {
  std::error_code error;
  const bool created = create && make_folder(path);
  if (!fs::is_directory(path)) {
    if (fs::exists(path)) refuse_kind(path, "folder");
    throw FileError(path, error ? error.message() : std::string("no such folder"));
  }
  return OutputFolder(path, -1, created);
}

OutputFolder::~OutputFolder() = default;

OutputFolder OutputFolder::folder(std::string_view name) const {
  const std::string path = path_of(name);
  std::error_code error;
  fs::create_directory(path, error);
  const auto status = fs::symlink_status(path, error);
  if (fs::is_symlink(status)) refuse_link(path);
  if (!fs::is_directory(status)) refuse_kind(path, "folder");
  return OutputFolder(path, -1, false);
}

int OutputFolder::open_file(std::string_view name, Access access) const {
  const std::string path = path_of(name);
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) refuse_link(path);
  int flags = _O_BINARY;
  if (access == Access::read) flags |= _O_RDONLY;
  if (access == Access::write_new) flags |= _O_RDWR | _O_CREAT | _O_EXCL;
  if (access == Access::write_existing) flags |= _O_RDWR | _O_CREAT;
  const int fd = _open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd < 0) throw FileError(path, errno);
  struct _stat64 status {};
  if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    _close(fd);
    refuse_kind(path, "regular file");
  }
  return fd;
}

bool OutputFolder::holds(std::string_view name) const {
  std::error_code error;
  return fs::exists(fs::symlink_status(path_of(name), error));
}

// A file open on Windows cannot be removed or replaced.
bool OutputFolder::names_file(std::string_view, int) const {
  return true;
}

std::vector<std::string> OutputFolder::names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

void OutputFolder::rename(std::string_view from, std::string_view to) const {
  const std::string target = path_of(to);
  std::remove(target.c_str());  // Windows renames over no file
  if (std::rename(path_of(from).c_str(), target.c_str()) != 0) throw FileError(target, errno);
}

void OutputFolder::remove(std::string_view name) const {
  std::error_code ignored;
  fs::remove(path_of(name), ignored);
}

void OutputFolder::remove_self() const {
  std::error_code ignored;
  fs::remove(path_, ignored);
}

std::optional<std::string> OutputFolder::read_whole(std::string_view name) const {
  if (!holds(name)) return std::nullopt;
  const int fd = open_file(name, Access::read);
  std::string bytes;
  char buffer[1 << 14];
  for (long got; (got = read_some(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      const int error = errno;
      _close(fd);
      throw FileError(path_of(name), error);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  _close(fd);
  return bytes;
}

long read_some(int fd, char* into, std::size_t size) {
  return _read(fd, into, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const unsigned chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(bytes.size());
    const int written = _write(fd, bytes.data(), chunk);
    if (written < 0) throw FileError(path, errno);
    if (written == 0) throw FileError(path, ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void close_checked(int fd, const std::string& path, bool sync) {
  if ((sync && _commit(fd) != 0) || _close(fd) != 0) throw FileError(path, errno);
}

void OutputFolder::sync_written() const {}

void close_quietly(int fd) {
  _close(fd);
}

#else

OutputFolder OutputFolder::open(const std::string& path, bool create) {
  std::error_code error;
  const bool created = create && make_folder(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOTDIR || (errno == ENOENT && fs::exists(fs::symlink_status(path, error)))) {
      refuse_kind(path, "folder");
    }
    throw FileError(path, errno);
  }
  return OutputFolder(path, fd, created);
}

OutputFolder::~OutputFolder() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Why `entry` in the folder `folder_fd` did not open (errno tells) as a file
// of the kind `wanted` (S_IFDIR or S_IFREG): a link or another kind in its
// place is refused as such, anything else is the system's error.
[[noreturn]] void refuse_failed_open(int folder_fd, const std::string& entry,
                                     const std::string& path, mode_t wanted) {
  const int error = errno;
  struct stat status {};
  if (::fstatat(folder_fd, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(status.st_mode)) refuse_link(path);
    if ((status.st_mode & S_IFMT) != wanted) {
      refuse_kind(path, wanted == S_IFDIR ? "folder" : "regular file");
    }
  }
  throw FileError(path, error);
}

}  // namespace

OutputFolder OutputFolder::folder(std::string_view name) const {
  const std::string path = path_of(name);
  const std::string entry = name_text(name);
  if (::mkdirat(fd_, entry.c_str(), 0777) != 0 && errno != EEXIST) throw FileError(path, errno);
  const int fd = ::openat(fd_, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) refuse_failed_open(fd_, entry, path, S_IFDIR);
  return OutputFolder(path, fd, false);
}

// Opened without waiting (a FIFO opens at once, and is then refused) and
// without following a link.
int OutputFolder::open_file(std::string_view name, Access access) const {
  const std::string path = path_of(name);
  const std::string entry = name_text(name);
  int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  if (access == Access::read) flags |= O_RDONLY;
  if (access == Access::write_new) flags |= O_RDWR | O_CREAT | O_EXCL;
  if (access == Access::write_existing) flags |= O_RDWR | O_CREAT;
  const int fd = ::openat(fd_, entry.c_str(), flags, 0666);
  if (fd < 0) refuse_failed_open(fd_, entry, path, S_IFREG);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    refuse_kind(path, "regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool OutputFolder::holds(std::string_view name) const {
  struct stat status {};
  return ::fstatat(fd_, name_text(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OutputFolder::names_file(std::string_view name, int fd) const {
  struct stat named {};
  struct stat open {};
  return ::fstatat(fd_, name_text(name).c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

std::vector<std::string> OutputFolder::names() const {
  std::vector<std::string> names;
  const int copy = ::dup(fd_);  // closedir closes it
  if (copy < 0) throw FileError(path_, errno);
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    const int error = errno;
    ::close(copy);
    throw FileError(path_, error);
  }
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

void OutputFolder::rename(std::string_view from, std::string_view to) const {
  if (::renameat(fd_, name_text(from).c_str(), fd_, name_text(to).c_str()) != 0) {
    throw FileError(path_of(to), errno);
  }
}

void OutputFolder::remove(std::string_view name) const {
  if (::unlinkat(fd_, name_text(name).c_str(), 0) != 0 && errno != ENOENT) {
    throw FileError(path_of(name), errno);
  }
}

void OutputFolder::remove_self() const {
  if (::rmdir(path_.c_str()) != 0) throw FileError(path_, errno);
}

void OutputFolder::sync_written() const {
#if defined(__linux__)
  if (::syncfs(fd_) != 0) throw FileError(path_, errno);
#endif
}

std::optional<std::string> OutputFolder::read_whole(std::string_view name) const {
  if (!holds(name)) return std::nullopt;
  const int fd = open_file(name, Access::read);
  std::string bytes;
  char buffer[1 << 14];
  for (long got; (got = read_some(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throw FileError(path_of(name), error);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

long read_some(int fd, char* into, std::size_t size) {
  return static_cast<long>(::read(fd, into, size));
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, errno);
    }
    if (written == 0) throw FileError(path, ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Synced first: what is renamed into place after it is on the storage
// device, not only in the page cache.
void close_checked(int fd, const std::string& path, bool sync) {
  if (sync && ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    throw FileError(path, error);
  }
  if (::close(fd) != 0) throw FileError(path, errno);
}

void close_quietly(int fd) {
  ::close(fd);
}

#endif

}  // namespace kolvat::batch
