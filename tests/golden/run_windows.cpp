// The runner on Windows: the command interpreter starts kolvat with its
// standard input and output redirected to files. The pause there reads
// lines until an empty one and never waits for a signal, so a run always
// ends by itself.
#if defined(_WIN32)

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "process_run.hpp"

namespace kolvat::golden {
namespace {

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string quoted(const std::filesystem::path& path) {
  return "\"" + path.string() + "\"";
}

}  // namespace

RunResult run(const RunRequest& request) {
  RunResult result;
  std::string input = "NUL";
  if (request.input == Input::windows_empty_line) {
    const auto path = request.scratch / "stdin.txt";
    std::ofstream(path, std::ios::binary) << "\r\n";
    input = quoted(path);
  }
  const auto out_path = request.scratch / "stdout.txt";
  const auto err_path = request.scratch / "stderr.txt";
  // Arguments are plain words and need no quoting.
  std::string command = "cd /d " + quoted(request.workdir) + " && " + quoted(request.exe);
  for (const std::string& arg : request.args) command += " " + arg;
  command += " <" + input + " >" + quoted(out_path) + " 2>" + quoted(err_path);
  result.status = std::system(command.c_str());
  result.out = read_bytes(out_path);
  result.err = read_bytes(err_path);
  return result;
}

}  // namespace kolvat::golden

#endif  // _WIN32
