#pragma once
// The answer of a run's receiver to a search whose ends do not bracket a
// root.

#include "infiltration/front_search.hpp"
#include "run/run_events.hpp"

namespace kolvat {

// Asks the receiver whether to search on; the bracket report shows the
// search's ends and its incoming estimate.
inline MissingBracketHandler ask_receiver(RunReceiver& receiver, double incoming_root) {
  return [&receiver, incoming_root](const SearchEnds& ends) {
    return receiver.missing_bracket({ends.x1, ends.x2, incoming_root})
               ? BracketDecision::search_anyway()
               : BracketDecision::give_up();
  };
}

// How a search ended, as the end of the run it belongs to; nothing when the
// run goes on.
template <class Search>
std::optional<RunOutcome> search_ends_run(const Search& search, RunReceiver& receiver) {
  switch (search.end) {
    case SearchEnd::stopped:
      return RunOutcome{RunStatus::no_bracket, 0};
    case SearchEnd::not_converged:
      receiver.not_converged({search.iterations, search.last_step});
      return RunOutcome{RunStatus::not_converged, 1};
    default:
      return std::nullopt;
  }
}

}  // namespace kolvat
