#pragma once
// What a fuzzed read or run may end with. Hostile input must end as a run
// ends: normally, with one of the reader's diagnostics and its number as the
// status, or with another end the caller expects (a stop, the root finder's
// non-convergence). Anything else is a fault; abort() makes libFuzzer keep
// the input.

#include <cstdlib>
#include <initializer_list>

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

// Runs `work`; a RunEnd must carry a read diagnostic's number or one of
// `other_ends`.
template <typename Work>
void expect_normal_end(Work work, std::initializer_list<int> other_ends = {}) {
  try {
    work();
  } catch (const RunEnd& end) {
    if (is_read_diagnostic(end.status)) return;
    for (const int status : other_ends) {
      if (end.status == status) return;
    }
    std::abort();
  }
}

}  // namespace kolvat::fuzzing
