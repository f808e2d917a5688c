// The output folder on POSIX systems: every name opened relative to the
// folder's descriptor, never through a link.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "batch/failures.hpp"
#include "batch/output_folder.hpp"
#include "batch/output_folder_detail.hpp"

namespace kolvat::batch {

namespace fs = std::filesystem;

OutputFolder OutputFolder::open(const std::string& path, bool create) {
  std::error_code error;
  // make_folder runs only when `create` is set, so `created` stays false for a folder that was
  // merely opened.
  const bool created = create && make_folder(path);
  // There is no O_NOFOLLOW here: the output folder itself may be reached through a link, while the
  // names inside it may not.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // ENOENT with an entry still present is a link whose target is missing: open follows it,
    // symlink_status does not.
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
  // Saved first, because the fstatat below may overwrite errno.
  const int error = errno;
  struct stat status {};
  if (::fstatat(folder_fd, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(status.st_mode)) refuse_link(path);
    // An entry of the wanted kind falls through to the saved error, for example EACCES on a
    // regular file without read permission.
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
  // EEXIST is accepted, as an earlier run may have made the folder. It also comes up for a file or
  // a link of that name, which the openat below then turns down.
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
  // O_EXCL makes the open fail when the name is taken, even by a link. write_existing, in
  // contrast, takes what is there without truncating it and creates the file when it is missing.
  if (access == Access::write_new) flags |= O_RDWR | O_CREAT | O_EXCL;
  if (access == Access::write_existing) flags |= O_RDWR | O_CREAT;
  const int fd = ::openat(fd_, entry.c_str(), flags, 0666);
  if (fd < 0) refuse_failed_open(fd_, entry, path, S_IFREG);
  struct stat status {};
  // O_NOFOLLOW stops links only, so a FIFO or a device can get this far. The kind is asked of the
  // descriptor, not the name, since the name could meanwhile stand for something else.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    refuse_kind(path, "regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The caller owns the descriptor and closes it; by now its reads and writes block again.
  return fd;
}

bool OutputFolder::holds(std::string_view name) const {
  struct stat status {};
  // A link counts as held even when its target is missing, and a lookup that fails for whatever
  // reason gives false.
  return ::fstatat(fd_, name_text(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OutputFolder::names_file(std::string_view name, int fd) const {
  struct stat named {};
  struct stat open {};
  // Device and inode together identify a file. Once the name is removed or another file is renamed
  // over it, this gives false although `fd` is still open.
  return ::fstatat(fd_, name_text(name).c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

std::vector<std::string> OutputFolder::names() const {
  std::vector<std::string> names;
  const int copy = ::dup(fd_);  // closedir closes it
  if (copy < 0) throw FileError(path_, errno);
  // On success the stream owns `copy`; on failure it must be closed by hand. A dup shares its read
  // position with fd_, so without the rewind a second call would start where the last one ended.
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
  // An existing `to` is replaced in one step, so a reader finds either the old file or the new
  // one.
  if (::renameat(fd_, name_text(from).c_str(), fd_, name_text(to).c_str()) != 0) {
    throw FileError(path_of(to), errno);
  }
}

void OutputFolder::remove(std::string_view name) const {
  // With flag 0 unlinkat does not remove folders. A name already gone counts as removed.
  if (::unlinkat(fd_, name_text(name).c_str(), 0) != 0 && errno != ENOENT) {
    throw FileError(path_of(name), errno);
  }
}

void OutputFolder::remove_self() const {
  // rmdir takes only an empty folder, so the files in it have to be removed first.
  if (::rmdir(path_.c_str()) != 0) throw FileError(path_, errno);
}

void OutputFolder::sync_written() const {
#if defined(__linux__)
  // This waits for the whole file system that holds the folder, not just for the batch's files.
  if (::syncfs(fd_) != 0) throw FileError(path_, errno);
#endif
}

}  // namespace kolvat::batch
