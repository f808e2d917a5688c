#pragma once
// An output file that grows only by whole runs: bytes are appended, then
// committed; a failed write is undone by cutting the file back to its last
// commit, so that the file always ends on a complete run.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kolvat::batch {

// A failed file operation: "PATH: what the system says".
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& path, int error_number);
  FileError(const std::string& path, const std::string& what);
};

class AppendFile {
 public:
  // Opens (creating it when missing) and cuts the file to `size` bytes.
  AppendFile(std::string path, std::uint64_t size);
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

// Writes `bytes` as the whole file `path`, through a temporary file renamed
// into place, so that the file is either absent, old or complete.
void write_file_atomically(const std::string& path, std::string_view bytes);

// Writes `bytes` as the whole file `path`, replacing what it held. Throws
// FileError.
void write_whole_file(const std::string& path, std::string_view bytes);

}  // namespace kolvat::batch
