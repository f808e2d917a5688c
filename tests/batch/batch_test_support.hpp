/*
 * Gives a test an empty folder to run in, entered on construction and left and deleted on
 * destruction, with helpers that write and read whole files byte for byte.
 */
#pragma once
// A scratch folder that is the working directory for one test, as the
// batch makes the manifest's folder its working directory.

#include <filesystem>
#include <fstream>
#include <string>

#if defined(_WIN32)
#include <process.h>
#define KOLVAT_TEST_PID _getpid()
#else
#include <unistd.h>
#define KOLVAT_TEST_PID getpid()
#endif

namespace kolvat::batch::testing {

class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& name)
      : previous_(std::filesystem::current_path()),
        path_(std::filesystem::temp_directory_path() /
              ("kolvat-batch-" + name + "-" + std::to_string(KOLVAT_TEST_PID))) {
    // A process id can come round again, so a folder left by a killed run is cleared first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~WorkingFolder() {
    // Leave before deleting: Windows does not remove a process's current directory.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

inline void write_text(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps CR LF and LF as given; the temporary stream closes here, so the bytes can be
  // read on return.
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kolvat::batch::testing
