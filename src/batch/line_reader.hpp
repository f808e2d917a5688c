#pragma once
// Reading a text file line by line, knowing where each line ends, so that a
// file can be cut back to its last complete line.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kolvat::batch {

class LineReader {
 public:
  // A missing file reads as empty.
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line ended by a line feed (not kept); false at the end of the
  // file or before a last line that has no line feed.
  bool next(std::string& line);
  // The offset just past the last line returned.
  std::uint64_t end() const { return end_; }

 private:
  std::FILE* file_;
  std::uint64_t end_ = 0;
};

// The first field of a CSV line whose first field is never quoted.
inline std::string_view first_field(std::string_view line) {
  return line.substr(0, line.find(','));
}

}  // namespace kolvat::batch
