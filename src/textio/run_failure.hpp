#pragma once
// The one exception of the library: a read or a write that failed and ends
// the run. It unwinds from deep in the readers and writers to the entry
// point of the run, which hands it to the run's receiver.

#include <string>

namespace kolvat {

struct RunFailure {
  int status;              // the diagnostic number, which is the exit status
  std::string diagnostic;  // the line for standard error, without its line end
};

}  // namespace kolvat
