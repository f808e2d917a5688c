#pragma once
// An output file that grows only by whole runs: bytes are appended, then
// committed; a failed write is undone by cutting the file back to its last
// commit, so that the file always ends on a complete run.

#include <cstdint>
#include <string>
#include <string_view>

#include "batch/failures.hpp"
#include "batch/output_folder.hpp"

namespace kolvat::batch {

class AppendFile {
 public:
  // Opens `name` in `folder` (never through a link) and cuts it to `size`
  // bytes; a `fresh` file must not exist yet, any other is made when missing.
  AppendFile(const OutputFolder& folder, std::string_view name, std::uint64_t size, bool fresh);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Writes all of `bytes` at the end. Throws FileError after cutting the
  // file back to its last commit.
  void append(std::string_view bytes);
  // The bytes appended so far are kept.
  void commit() { committed_ = size_; }
  // Cuts the file back to its last commit.
  void roll_back();
  // Hands the file's data to the storage device.
  void sync();

  std::uint64_t committed_size() const { return committed_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_;
  std::uint64_t size_;
  std::uint64_t committed_;
};

}  // namespace kolvat::batch
