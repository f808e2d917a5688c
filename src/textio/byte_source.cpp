#include "textio/byte_source.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

namespace kolvat {
namespace {

// Large enough that stdio is called rarely, small enough that a step back
// to the start of an ordinary record stays inside the buffer.
constexpr std::size_t chunk_size = 64 * 1024;

// Positions a file at an absolute offset, beyond 2 GiB on every build.
bool seek_file(std::FILE* file, std::uint64_t offset) {
#if defined(_WIN32)
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

ByteSource::ByteSource(std::FILE* file) : file_(file) {
  buffer_.reserve(chunk_size);
}

ByteSource::ByteSource(std::string bytes) : buffer_(std::move(bytes)) {}

ByteSource::~ByteSource() {
  if (file_ != nullptr) std::fclose(file_);
}

bool ByteSource::refill() {
  if (file_ == nullptr || failed_) return false;
  buffer_start_ += buffer_.size();
  next_ = 0;
  buffer_.resize(chunk_size);
  const std::size_t got = std::fread(buffer_.data(), 1, chunk_size, file_);
  buffer_.resize(got);
  if (got == 0 && std::ferror(file_)) {
    failed_ = true;
    error_number_ = errno;
  }
  return got > 0;
}

bool ByteSource::skip_past(char byte) {
  for (;;) {
    const char* from = buffer_.data() + next_;
    const std::size_t left = buffer_.size() - next_;
    if (const void* found = std::memchr(from, byte, left)) {
      next_ += static_cast<std::size_t>(static_cast<const char*>(found) - from) + 1;
      return true;
    }
    next_ = buffer_.size();
    if (!refill()) return false;
  }
}

bool ByteSource::holds(char byte) {
  const std::uint64_t here = offset();
  const bool found = skip_past(byte);
  if (!failed_) seek(here);
  return found;
}

void ByteSource::seek(std::uint64_t offset) {
  if (offset >= buffer_start_ && offset - buffer_start_ <= buffer_.size()) {
    next_ = static_cast<std::size_t>(offset - buffer_start_);
    return;
  }
  // Bytes in memory are all in the buffer, so only a file gets here.
  if (file_ == nullptr || !seek_file(file_, offset)) {
    failed_ = true;
    return;
  }
  buffer_.clear();
  next_ = 0;
  buffer_start_ = offset;
}

}  // namespace kolvat
