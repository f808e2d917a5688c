#pragma once
// The lock that keeps two batches out of one output folder: the file
// batch.lock in it, locked for as long as the batch runs. The operating
// system drops the lock when the process ends, however it ends, so a
// killed batch leaves no stale lock behind.

#include "batch/output_folder.hpp"

namespace kolvat::batch {

inline constexpr const char* lock_file_name = "batch.lock";

class DirectoryLock {
 public:
  // Takes the lock of `folder`; false when another process holds it.
  // Throws FileError when the lock file cannot be opened, Refusal when it
  // is a link.
  bool acquire(const OutputFolder& folder);
  // Removes the lock file of `folder`, whose lock this holds. On POSIX the
  // lock is kept until destruction (a batch that opened the file before
  // finds it gone once it locks it, and tries again); on Windows, where an
  // open file cannot be removed, it is given up first.
  void remove_file(const OutputFolder& folder);
  ~DirectoryLock();

 private:
  int fd_ = -1;
};

}  // namespace kolvat::batch
