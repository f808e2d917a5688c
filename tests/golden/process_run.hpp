#pragma once
// Runs the kolvat executable once for a golden case: in a given working
// directory, with the case's standard input, answering its pauses.

#include <filesystem>
#include <string>
#include <vector>

#include "case_table.hpp"

namespace kolvat::golden {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
  std::string trouble;  // non-empty when the run could not be carried out
};

struct RunRequest {
  std::filesystem::path exe;
  std::filesystem::path workdir;  // the run's working directory
  std::filesystem::path scratch;  // for input and captured streams; not workdir
  std::vector<std::string> args;
  Input input = Input::null_device;
};

// Runs the request to its end. A run that is still going after a generous
// time limit, or that pauses when its input kind has no answer, is killed
// and reported through `trouble`.
RunResult run(const RunRequest& request);

}  // namespace kolvat::golden
