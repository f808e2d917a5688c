// The output folder on Windows, which has no such links in practice:
// names are opened by their paths.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "batch/failures.hpp"
#include "batch/output_folder.hpp"
#include "batch/output_folder_detail.hpp"

namespace kolvat::batch {

namespace fs = std::filesystem;

OutputFolder OutputFolder::open(const std::string& path, bool create) {
  std::error_code error;
  const bool created = create && make_folder(path);
  if (!fs::is_directory(path)) {
    if (fs::exists(path)) refuse_kind(path, "folder");
    throw FileError(path, error ? error.message() : std::string("no such folder"));
  }
  // The -1 stands for no descriptor: the methods here build full paths with path_of instead.
  return OutputFolder(path, -1, created);
}

// There is nothing to close, since the descriptors open_file gives out belong to its callers.
OutputFolder::~OutputFolder() = default;

OutputFolder OutputFolder::folder(std::string_view name) const {
  const std::string path = path_of(name);
  std::error_code error;
  // The result is not looked at, because a folder that already exists is fine; the status read
  // next decides what is accepted.
  fs::create_directory(path, error);
  const auto status = fs::symlink_status(path, error);
  if (fs::is_symlink(status)) refuse_link(path);
  if (!fs::is_directory(status)) refuse_kind(path, "folder");
  return OutputFolder(path, -1, false);
}

int OutputFolder::open_file(std::string_view name, Access access) const {
  const std::string path = path_of(name);
  std::error_code error;
  // Asked before the open, as _open has no flag that refuses a link.
  if (fs::is_symlink(fs::symlink_status(path, error))) refuse_link(path);
  // Without _O_BINARY each \n would be written as \r\n, and the byte counts and offsets kept for
  // the batch's files would no longer match them.
  int flags = _O_BINARY;
  if (access == Access::read) flags |= _O_RDONLY;
  if (access == Access::write_new) flags |= _O_RDWR | _O_CREAT | _O_EXCL;
  if (access == Access::write_existing) flags |= _O_RDWR | _O_CREAT;
  const int fd = _open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd < 0) throw FileError(path, errno);
  struct _stat64 status {};
  if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    // Closed first, because refuse_kind does not return.
    _close(fd);
    refuse_kind(path, "regular file");
  }
  return fd;
}

bool OutputFolder::holds(std::string_view name) const {
  std::error_code error;
  // symlink_status looks at the entry itself, so a link without a target still counts; a failed
  // lookup gives false.
  return fs::exists(fs::symlink_status(path_of(name), error));
}

// A file open on Windows cannot be removed or replaced.
bool OutputFolder::names_file(std::string_view, int) const {
  return true;
}

std::vector<std::string> OutputFolder::names() const {
  std::vector<std::string> names;
  // The iterator leaves out "." and ".." by itself, so no filter is needed.
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

void OutputFolder::rename(std::string_view from, std::string_view to) const {
  const std::string target = path_of(to);
  // The result is not checked: a missing target is normal, and one that could not be removed makes
  // the rename below fail and throw.
  std::remove(target.c_str());  // Windows renames over no file
  if (std::rename(path_of(from).c_str(), target.c_str()) != 0) throw FileError(target, errno);
}

void OutputFolder::remove(std::string_view name) const {
  std::error_code ignored;
  // Errors are dropped, so a caller that must know whether the name is gone has to ask holds().
  fs::remove(path_of(name), ignored);
}

void OutputFolder::remove_self() const {
  std::error_code ignored;
  // Takes the folder only when it is empty; otherwise it stays, and nothing is thrown.
  fs::remove(path_, ignored);
}

// syncs_later is false on this system, so no file is left waiting for this call.
void OutputFolder::sync_written() const {}

}  // namespace kolvat::batch
