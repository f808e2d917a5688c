/*
 * Sends output to a stdio stream or, when the output pointer is null, appends it to a string in
 * memory; each write and flush tests that pointer.
 */
#include "textio/console.hpp"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace kolvat {

Console::Console(std::FILE* out, std::FILE* in) : out_(out), in_(in) {
#if defined(_WIN32)
  if (out_ != nullptr) _setmode(_fileno(out_), _O_BINARY);
#endif
}

Console Console::capturing() {
  return Console(nullptr, nullptr);
}

void Console::write_record(std::string_view record) {
  if (out_ == nullptr) {
    captured_.append(record);
    captured_.append(line_end);
    return;
  }
  std::fwrite(record.data(), 1, record.size(), out_);
  std::fwrite(line_end.data(), 1, line_end.size(), out_);
}

void Console::write_raw(std::string_view text) {
  if (out_ == nullptr) {
    captured_.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), out_);
}

void Console::flush() {
  // fflush on a null pointer would flush every open output stream of the process, so a capturing
  // console must skip it.
  if (out_ != nullptr) std::fflush(out_);
}

}  // namespace kolvat
