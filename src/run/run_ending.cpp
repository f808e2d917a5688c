/*
 * Turns the ways a run can stop into its outcome, letting a failure of the receiver's own output
 * replace any other cause.
 */
#include "run/run_ending.hpp"

#include <optional>
#include <utility>
#include <variant>

namespace kolvat {

MissingBracketHandler asking(RunReceiver& receiver) {
  // The handler keeps a reference, so the receiver must outlive it.
  return [&receiver](const MissingBracket& bracket) { return receiver.missing_bracket(bracket); };
}

RunOutcome ended(const RunReceiver& receiver, RunOutcome::Cause cause) {
  if (std::optional<WriteError> error = receiver.output_error()) return RunOutcome(*error);
  return RunOutcome(std::move(cause));
}

RunOutcome stopped(RunReceiver& receiver, const SearchStop& stop) {
  if (const auto* nonconvergence = std::get_if<NonConvergence>(&stop)) {
    // Comes before ended(), so an output failure during this report becomes the outcome.
    receiver.not_converged(*nonconvergence);
    return ended(receiver, *nonconvergence);
  }
  if (const auto* unsolved = std::get_if<UnsolvedEquations>(&stop)) {
    return ended(receiver, *unsolved);
  }
  return ended(receiver, std::get<MissingBracket>(stop));
}

}  // namespace kolvat
