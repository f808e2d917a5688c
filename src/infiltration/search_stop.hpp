#pragma once
// A front-depth search that cannot go on, reported one way: its ends did not
// bracket a root and its caller chose to stop there, or it did not converge.
// Every step of the column's solution that searches gives its value or this.

#include <functional>
#include <string>
#include <utility>
#include <variant>

namespace kolvat {

// A search whose ends do not bracket a root: its two ends (m) and the depth
// (m) it was given as its incoming estimate.
struct MissingBracket {
  double x1;
  double x2;
  double incoming_root;
};

struct NonConvergence {
  int iterations;
  double last_step;  // m, the last step of the search, signed
};

// Equations that the converged numerics could not solve to their
// tolerance, and why (a curve that is not a number, a vanishing capacity,
// an error estimate above the tolerance).
struct UnsolvedEquations {
  std::string cause;
};

using SearchStop = std::variant<MissingBracket, NonConvergence, UnsolvedEquations>;

// Asked when a search's ends do not bracket a root: true to search on as if
// they did, false to stop there.
using MissingBracketHandler = std::function<bool(const MissingBracket&)>;

// The value of a step that searches, or why its search stopped.
template <class T>
class [[nodiscard]] SearchResult {
 public:
  SearchResult(T value) : result_(std::move(value)) {}
  SearchResult(SearchStop stop) : result_(std::move(stop)) {}

  bool stopped() const { return std::holds_alternative<SearchStop>(result_); }
  const T& value() const { return std::get<T>(result_); }
  T& value() { return std::get<T>(result_); }
  const SearchStop& stop() const { return std::get<SearchStop>(result_); }

 private:
  std::variant<T, SearchStop> result_;
};

}  // namespace kolvat
