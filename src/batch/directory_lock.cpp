#include "batch/directory_lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "batch/append_file.hpp"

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
bool DirectoryLock::acquire(const std::string& directory) {
  const std::string path = directory + "/batch.lock";
  const errno_t error = _sopen_s(&fd_, path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY, _SH_DENYRW,
                                 _S_IREAD | _S_IWRITE);
  if (error == 0) return true;
  fd_ = -1;
  if (error == EACCES) return false;
  throw FileError(path, error);
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) _close(fd_);
}
#else
bool DirectoryLock::acquire(const std::string& directory) {
  const std::string path = directory + "/batch.lock";
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) throw FileError(path, errno);
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (error == EWOULDBLOCK) return false;
  throw FileError(path, error);
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}
#endif

}  // namespace kolvat::batch
