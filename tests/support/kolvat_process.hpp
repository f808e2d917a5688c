#pragma once
// Runs the real kolvat executable in a directory and collects what it wrote,
// for the end-to-end tests. Standard input is the null device, as in CI,
// unless a test gives a file.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kolvat::testing {

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string read_file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void write_file_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline int process_id() {
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// The standard streams of a run are collected in a directory of their own in
// the temporary directory, never in the run's working directory: that may be
// a shipped example in the source tree.
inline std::filesystem::path stream_capture_dir() {
  return std::filesystem::temp_directory_path() /
         ("kolvat-test-streams-" + std::to_string(process_id()));
}

// Runs `exe` in `dir` and collects its standard output and error. Standard
// input is the file `input`, or the null device when none is given.
// Arguments are passed through the shell, so tests give only plain words.
inline ProgramResult run_program(const std::filesystem::path& dir,
                                 const std::vector<std::string>& args,
                                 const std::string& exe = KOLVAT_EXE,
                                 const std::filesystem::path& input = {}) {
  const auto streams = stream_capture_dir();
  std::filesystem::create_directories(streams);
  const auto out_path = streams / "stdout.txt";
  const auto err_path = streams / "stderr.txt";
  std::string command;
#if defined(_WIN32)
  const std::string quote = "\"";
  const std::string null_device = "NUL";
  command = "cd /d \"" + dir.string() + "\" && \"" + exe + "\"";
#else
  const std::string quote = "'";
  const std::string null_device = "/dev/null";
  command = "cd '" + dir.string() + "' && '" + exe + "'";
#endif
  std::string in = null_device;
  if (!input.empty()) in = quote + input.string() + quote;
  for (const std::string& arg : args) command += " " + arg;
#if defined(_WIN32)
  command += " <" + in + " >\"" + out_path.string() + "\" 2>\"" + err_path.string() + "\"";
#else
  command += " <" + in + " >'" + out_path.string() + "' 2>'" + err_path.string() + "'";
#endif
  ProgramResult result;
  const int raw = std::system(command.c_str());
#if defined(_WIN32)
  result.status = raw;
#else
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  result.out = read_file_bytes(out_path);
  result.err = read_file_bytes(err_path);
  std::error_code ignored;
  std::filesystem::remove_all(streams, ignored);
  return result;
}

// A fresh, empty directory for one test, removed when the object goes. The
// name and the process id keep tests that run in parallel apart.
class TempDir {
 public:
  explicit TempDir(const std::string& name) {
    path_ = std::filesystem::temp_directory_path() /
            ("kolvat-test-" + name + "-" + std::to_string(process_id()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const {
    write_file_bytes(path_ / name, bytes);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kolvat::testing
