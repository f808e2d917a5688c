#pragma once
// What a fuzzed read or run may end with. Hostile input must end as a run
// ends: normally, or with one of the reader's diagnostics and its number as
// the status. Anything else is a fault; abort() makes libFuzzer keep the
// input.

#include <cstdlib>

#include "textio/record_reader.hpp"
#include "textio/run_failure.hpp"

namespace kolvat::fuzzing {

inline bool is_read_diagnostic(int status) {
  switch (static_cast<ReadStatus>(status)) {
    case ReadStatus::end_of_file_error:
    case ReadStatus::file_not_found:
    case ReadStatus::read_error:
    case ReadStatus::syntax_error:
    case ReadStatus::conversion_error:
      return true;
    default:
      return false;
  }
}

// Runs `work`; a RunFailure must carry a read diagnostic's number.
template <typename Work>
void expect_normal_end(Work work) {
  try {
    work();
  } catch (const RunFailure& failure) {
    if (!is_read_diagnostic(failure.status)) std::abort();
  }
}

}  // namespace kolvat::fuzzing
