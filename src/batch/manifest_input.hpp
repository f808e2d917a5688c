#pragma once
// The manifest as the user gives it: a file, a pipe, a FIFO, or standard
// input for "-". It is read exactly once, and every byte read is copied to
// the batch's own copy as it goes, so that a source that can be read only
// once (a pipe) or that changes afterwards (a file rewritten during the
// batch) gives the batch the bytes it checked, and nothing else.

#include <string>

#include "batch/csv_reader.hpp"

namespace kolvat::batch {

class ManifestInput {
 public:
  // Opens `name` ("-": standard input). Throws Refusal when it is a folder
  // or cannot be opened, Interrupted when a signal comes while a FIFO waits
  // for its writer.
  explicit ManifestInput(const std::string& name);
  ~ManifestInput();
  ManifestInput(const ManifestInput&) = delete;
  ManifestInput& operator=(const ManifestInput&) = delete;

  // The manifest's bytes as a reader's input, each chunk written to `copy`
  // (a descriptor, named `copy_path` in messages) before the reader sees
  // it. A signal while it waits for input ends the read with Interrupted.
  CsvInput copied_to(int copy, std::string copy_path);

  // Whether the manifest is standard input.
  bool standard_input() const { return standard_input_; }

 private:
  std::string name_;
  int fd_ = -1;
  bool standard_input_ = false;
};

}  // namespace kolvat::batch
