/*
 * Collects bytes into the caller's string and moves end_ forward only when a line feed completes
 * the line.
 */
#include "batch/line_reader.hpp"

namespace kolvat::batch {

LineReader::LineReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}

LineReader::~LineReader() {
  if (file_ != nullptr) std::fclose(file_);
}

bool LineReader::next(std::string& line) {
  line.clear();
  if (file_ == nullptr) return false;
  for (int c = std::getc(file_); c != EOF; c = std::getc(file_)) {
    if (c == '\n') {
      // The 1 is the line feed: a line "ab" counts 3.
      end_ += line.size() + 1;
      return true;
    }
    line += static_cast<char>(c);
  }
  return false;
}

}  // namespace kolvat::batch
