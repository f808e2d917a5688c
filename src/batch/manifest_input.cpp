/*
 * Opens the manifest's source and turns it into a reader's input that copies while it reads. The
 * constructor settles on a descriptor and refuses folders; copied_to returns a function that reads
 * a chunk, writes it to the copy and then hands it on. That function uses the object's descriptor,
 * so the ManifestInput must outlive it.
 */
#include "batch/manifest_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "batch/failures.hpp"
#include "batch/interruption.hpp"
#include "batch/output_folder.hpp"
#include "batch/shown_text.hpp"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kolvat::batch {

namespace {

#if defined(_WIN32)
int open_manifest(const char* path) {
  return _open(path, _O_RDONLY | _O_BINARY);
}
int standard_input_fd() {
  // Standard input starts in text mode on Windows, which would alter line ends.
  _setmode(0, _O_BINARY);
  return 0;
}
bool is_folder(int fd) {
  struct _stat64 status {};
  return _fstat64(fd, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
}
#else
int open_manifest(const char* path) {
  return ::open(path, O_RDONLY | O_CLOEXEC);
}
int standard_input_fd() {
  return 0;
}
bool is_folder(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}
#endif

}  // namespace

ManifestInput::ManifestInput(const std::string& name) : name_(name), standard_input_(name == "-") {
  if (standard_input_) {
    fd_ = standard_input_fd();
    name_ = "standard input";
  } else {
    while ((fd_ = open_manifest(name.c_str())) < 0 && errno == EINTR) throw_if_interrupted();
    if (fd_ < 0) {
      throw Refusal(shown_path(name) + ": cannot open the manifest: " + std::strerror(errno));
    }
  }
  if (is_folder(fd_)) {
    // The destructor does not run for a constructor that throws, so the descriptor is closed here.
    close_quietly(fd_);
    throw Refusal(shown_path(name) + " is a folder; the manifest is a CSV file");
  }
}

ManifestInput::~ManifestInput() {
  if (!standard_input_ && fd_ >= 0) close_quietly(fd_);
}

CsvInput ManifestInput::copied_to(int copy, std::string copy_path) {
  return [this, copy, copy_path = std::move(copy_path)](std::span<char> into) {
    long got;
    // An interrupted read is tried again unless the signal was one that asks to stop.
    while ((got = read_some(fd_, into.data(), into.size())) < 0 && errno == EINTR) {
      throw_if_interrupted();
    }
    if (got < 0) throw CsvInputError(std::string("read error: ") + std::strerror(errno));
    const auto size = static_cast<std::size_t>(got);
    write_all(copy, std::string_view(into.data(), size), copy_path);
    return size;
  };
}

}  // namespace kolvat::batch
