/*
 * Turns the manifest's source, a named file or standard input, into the function a CSV reader
 * calls to fill its buffer. Each call reads one chunk, writes it to the batch's copy and returns
 * its size. That function holds a pointer to the ManifestInput, which must outlive it.
 */
#include "batch/manifest_input.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include "batch/failures.hpp"
#include "batch/file_descriptor.hpp"
#include "batch/interruption.hpp"
#include "batch/output_folder.hpp"
#include "batch/shown_text.hpp"

namespace kolvat::batch {

ManifestInput::ManifestInput(const std::string& name) : name_(name), standard_input_(name == "-") {
  if (standard_input_) {
    fd_ = standard_input_fd();
    name_ = "standard input";
  } else {
    while ((fd_ = open_to_read_only(name.c_str())) < 0 && errno == EINTR) throw_if_interrupted();
    if (fd_ < 0) {
      throw Refusal(shown_path(name) + ": cannot open the manifest: " + std::strerror(errno));
    }
  }
  if (is_folder(fd_)) {
    // The destructor does not run when the constructor throws, so the descriptor is closed here.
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
    while ((got = read_some(fd_, into.data(), into.size())) < 0 && errno == EINTR) {
      throw_if_interrupted();
    }
    if (got < 0) throw CsvInputError(std::string("read error: ") + std::strerror(errno));
    const auto size = static_cast<std::size_t>(got);
    // At the end of the input `size` is 0, so the copy gains nothing.
    write_all(copy, std::string_view(into.data(), size), copy_path);
    return size;
  };
}

}  // namespace kolvat::batch
