#pragma once
// A folder the batch writes, opened once. Every file in it is opened by its
// name within the folder and never through a symbolic link, so that a link
// put there, by mistake or on purpose, never leads a read or a write
// elsewhere; a FIFO or a device in the place of a file is refused without
// waiting on it. (On Windows, which has no such links in practice, names
// are opened by their paths.) output_folder_posix.cpp and
// output_folder_windows.cpp hold each system's part, chosen by CMake.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/file_descriptor.hpp"

namespace kolvat::batch {

class OutputFolder {
 public:
  // Opens `path`, a folder or a link to one (the user's own path); when
  // `create`, makes it first if it is missing, with its parents. Throws
  // Refusal when it is not a folder, FileError when it cannot be opened.
  static OutputFolder open(const std::string& path, bool create);

  OutputFolder(OutputFolder&& other) noexcept;
  OutputFolder& operator=(OutputFolder&& other) noexcept;
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  const std::string& path() const { return path_; }
  // Whether open() made the folder.
  bool created() const { return created_; }
  // The path of `name` in the folder, as messages show it.
  std::string path_of(std::string_view name) const;

  // The folder `name` in this one, made when missing. Throws Refusal when
  // `name` is a link or not a folder.
  OutputFolder folder(std::string_view name) const;

  enum class Access {
    read,            // an existing file
    write_new,       // a file that must not exist yet
    write_existing,  // an existing file, made when missing
  };
  // An open descriptor of the regular file `name`. Throws Refusal when
  // `name` is a link or not a regular file, FileError when it cannot be
  // opened (for `read`, also when it is missing).
  int open_file(std::string_view name, Access access) const;

  // Whether the folder holds `name` (a link counts, whatever it points to).
  bool holds(std::string_view name) const;
  // Whether `name` in the folder is the file open as `fd` (not removed or
  // replaced since it was opened).
  bool names_file(std::string_view name, int fd) const;
  // The names in the folder.
  std::vector<std::string> names() const;
  // Renames `from` to `to` in the folder, replacing `to` (a link is
  // replaced, not followed).
  void rename(std::string_view from, std::string_view to) const;
  // Removes the file `name`, when there is one.
  void remove(std::string_view name) const;
  // Removes this folder, which must be empty.
  void remove_self() const;

  // When a file written whole reaches the storage device: before it is
  // renamed into place, or with the next sync_written() of the folder.
  enum class Sync { now, later };
  // Writes `bytes` as the whole file `name`, through the file `temporary`
  // (by default `name`.tmp) renamed into place, so that the file is either
  // absent, old or complete (after a power cut, with Sync::later, possibly
  // empty or cut short until sync_written() returned).
  void write_atomically(std::string_view name, std::string_view bytes,
                        std::string_view temporary = {}, Sync sync = Sync::now) const;
  // Brings every file written with Sync::later to the storage device: on
  // Linux one sync of the folder's file system, a single call however many
  // files; elsewhere Sync::later is Sync::now, and there is nothing to do.
  void sync_written() const;
  // The whole file `name`, or nothing when it is missing.
  std::optional<std::string> read_whole(std::string_view name) const;

 private:
  OutputFolder(std::string path, int fd, bool created) : path_(std::move(path)), fd_(fd), created_(created) {}

  std::string path_;
  int fd_ = -1;  // the folder's descriptor (not used on Windows)
  bool created_ = false;
};

}  // namespace kolvat::batch
