#pragma once
// The two ways the batch tool fails, apart from its runs: a file operation
// the system refused, and a refusal of what the user gave it. Each ends the
// tool with one line on standard error; which status it gives depends on
// when it happens (run_command.cpp).

#include <stdexcept>
#include <string>

namespace kolvat::batch {

// A failed file operation: "PATH: what the system says".
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& path, int error_number);
  FileError(const std::string& path, const std::string& what);
};

// A usage, manifest or folder that the tool will not work with, and why.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kolvat::batch
