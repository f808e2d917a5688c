#include "batch/directory_lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "batch/failures.hpp"

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kolvat::batch {

#if defined(_WIN32)
// A file opened with sharing denied cannot be opened again until closed.
bool DirectoryLock::acquire(const OutputFolder& folder) {
  const std::string path = folder.path_of(lock_file_name);
  std::error_code ignored;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored))) {
    throw Refusal(path + " is a symbolic link; kolvat-batch reads and writes only files it made itself");
  }
  const errno_t error = _sopen_s(&fd_, path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY, _SH_DENYRW,
                                 _S_IREAD | _S_IWRITE);
  if (error == 0) return true;
  fd_ = -1;
  // Taken to mean that another process has the file open.
  if (error == EACCES) return false;
  throw FileError(path, error);
}

void DirectoryLock::remove_file(const OutputFolder& folder) {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  folder.remove(lock_file_name);  // fails when another batch has opened it since: it holds it
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) _close(fd_);
}
#else
// A batch that gives up its start removes the lock file while it holds the
// lock; one that opened the file before and locks it after holds a lock
// nobody else can see, so it opens the file of that name again.
bool DirectoryLock::acquire(const OutputFolder& folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fd_ = folder.open_file(lock_file_name, OutputFolder::Access::write_existing);
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd_);
      fd_ = -1;
      if (error == EWOULDBLOCK) return false;
      throw FileError(folder.path_of(lock_file_name), error);
    }
    if (folder.names_file(lock_file_name, fd_)) return true;
    ::close(fd_);
    fd_ = -1;
  }
  return false;  // the file keeps being removed: another batch is at work there
}

void DirectoryLock::remove_file(const OutputFolder& folder) {
  folder.remove(lock_file_name);
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}
#endif

}  // namespace kolvat::batch
