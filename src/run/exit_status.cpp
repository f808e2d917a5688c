/*
 * Maps a run's outcome to an exit number by its status; the cause is looked into only for
 * read_error, since std::get throws when the variant holds another alternative.
 */
#include "run/exit_status.hpp"

#include <variant>

#include "textio/read_error.hpp"
#include "textio/write_error.hpp"

namespace kolvat {

int exit_status(const RunOutcome& outcome) {
  switch (outcome.status()) {
    case RunStatus::ok:
    case RunStatus::no_bracket:
      return 0;
    case RunStatus::not_converged:
    case RunStatus::not_solved:
      return 1;
    case RunStatus::read_error:
      return diagnostic_number(std::get<ReadError>(outcome.cause()).kind);
    case RunStatus::write_error:
      return write_diagnostic_number;
    case RunStatus::invalid_soil:
      return refused_input_status;
  }
  return 0;
}

}  // namespace kolvat
