/*
 * Holds the parts of the output folder that need no system's own calls: making it, moving its
 * ownership, and reading and writing whole files. Writes go to a temporary file that is renamed
 * into place last, so a failure before then leaves the old file untouched.
 */
#include "batch/output_folder.hpp"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "batch/failures.hpp"
#include "batch/output_folder_detail.hpp"
#include "batch/shown_text.hpp"

namespace kolvat::batch {

namespace fs = std::filesystem;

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
  // symlink_status does not follow links, so even a dangling link counts as existing and is left
  // to the caller.
  if (!error || fs::exists(fs::symlink_status(path, ignored))) return created;
  fs::path parent = fs::path(path).parent_path();
  // Climbs to the nearest folder that exists: for /data/a/b with only /data present, the message
  // names /data.
  while (!parent.empty() && !fs::exists(parent, ignored) && parent != parent.parent_path()) {
    parent = parent.parent_path();
  }
  throw FileError(path, "cannot make the folder in " + shown_path(parent.string()) + " (" +
                            error.message() + ")");
}

std::string OutputFolder::path_of(std::string_view name) const {
  return path_ + "/" + name_text(name);
}

// The source is left with -1, so one object at a time owns the descriptor.
OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), created_(other.created_) {}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
  // The descriptor held here until now passes to `other`, which owns it from then on.
  std::swap(path_, other.path_);
  std::swap(fd_, other.fd_);
  std::swap(created_, other.created_);
  return *this;
}

void OutputFolder::write_atomically(std::string_view name, std::string_view bytes,
                                    std::string_view temporary_name, Sync sync) const {
  const std::string temporary =
      temporary_name.empty() ? name_text(name) + ".tmp" : name_text(temporary_name);
  // A temporary left by an interrupted write would make write_new fail.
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
    // Closing can report a late write error, so it comes before the rename.
    close_checked(fd, path_of(temporary), sync == Sync::now || !syncs_later);
  } catch (const FileError&) {
    remove(temporary);
    throw;
  }
  rename(temporary, name);
}

std::optional<std::string> OutputFolder::read_whole(std::string_view name) const {
  // A file that vanishes after this check gives open_file's FileError, not an empty result.
  if (!holds(name)) return std::nullopt;
  const int fd = open_file(name, Access::read);
  std::string bytes;
  char buffer[1 << 14];
  for (long got; (got = read_some(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      // Saved first, as closing may change errno.
      const int error = errno;
      close_quietly(fd);
      throw FileError(path_of(name), error);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close_quietly(fd);
  return bytes;
}

}  // namespace kolvat::batch
