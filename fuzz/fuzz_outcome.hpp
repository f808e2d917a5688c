#pragma once
// What a fuzzed read may end with. Reading hostile input must end as a run
// ends: normally, or with one of the reader's diagnostics and its number as
// the status. Anything else is a fault; abort() makes libFuzzer keep the input.

#include <cstdlib>

#include "textio/record_reader.hpp"
#include "textio/run_end.hpp"

namespace kolvat::fuzzing {

inline bool is_read_diagnostic(int status) {
  switch (status) {
    case failure_end_of_file:
    case failure_file_not_found:
    case failure_read:
    case failure_syntax:
    case failure_conversion:
      return true;
    default:
      return false;
  }
}

// Runs `read`; a RunEnd must carry a read diagnostic's number.
template <typename Read>
void expect_normal_end(Read read) {
  try {
    read();
  } catch (const RunEnd& end) {
    if (!is_read_diagnostic(end.status)) std::abort();
  }
}

}  // namespace kolvat::fuzzing
