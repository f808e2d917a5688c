#pragma once
// Helpers shared by the record input tests: short case names and fixture
// files in a temporary directory of their own.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

namespace kolvat::testing_support {

// A short name for a test case, safe in a test's name: letters, digits and
// . + - are kept, everything else becomes '_'.
inline std::string case_name(std::string_view text) {
  constexpr std::size_t longest = 24;
  std::string name;
  for (const char c : text.substr(0, longest)) {
    const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      c == '.' || c == '+' || c == '-';
    name.push_back(kept ? c : '_');
  }
  if (text.size() > longest) name += "...";
  return name;
}

// A fresh directory, removed with everything in it at the end of the test.
class FixtureDirectory {
 public:
  explicit FixtureDirectory(std::string_view tag) {
    path_ = std::filesystem::temp_directory_path() /
            ("kolvat-" + std::string(tag) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  FixtureDirectory(const FixtureDirectory&) = delete;
  FixtureDirectory& operator=(const FixtureDirectory&) = delete;
  ~FixtureDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // Writes the bytes exactly as given and returns the file's path.
  std::string write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::string path(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace kolvat::testing_support
