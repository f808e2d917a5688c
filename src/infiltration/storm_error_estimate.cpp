#include "infiltration/storm_error_estimate.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "infiltration/converged_column.hpp"

namespace kolvat {

namespace {

constexpr std::size_t event_kinds = static_cast<std::size_t>(StormEvent::end) + 1;

// The rows of each kind of event in time order: the two runs' rows are
// paired by kind and rank, so an event that falls on the other side of a
// requested time in the check still meets its own.
std::array<std::vector<std::size_t>, event_kinds> rows_by_event(const StormRun& run) {
  std::array<std::vector<std::size_t>, event_kinds> rows;
  for (std::size_t k = 0; k < run.rows.size(); ++k) {
    rows[static_cast<std::size_t>(run.rows[k].event)].push_back(k);
  }
  return rows;
}

std::string shortest_text(double v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

}  // namespace

std::optional<UnsolvedEquations> estimate_errors(StormRun& reported, const StormRun& check,
                                                 double tolerance) {
  const auto mine = rows_by_event(reported);
  const auto theirs = rows_by_event(check);
  for (std::size_t e = 0; e < event_kinds; ++e) {
    if (mine[e].size() != theirs[e].size()) {
      return UnsolvedEquations{
          "the storm's events differ between the solution and its check at the tolerance " +
          shortest_text(tolerance) + " (an event nearer another than the tolerance resolves)"};
    }
    for (std::size_t j = 0; j < mine[e].size(); ++j) {
      StormRow& row = reported.rows[mine[e][j]];
      const StormRow& other = check.rows[theirs[e][j]];
      const double error =
          relative_error_estimate({{row.t, other.t}, {row.F, other.F}, {row.f, other.f}});
      if (!(error <= tolerance)) return above_tolerance("a storm's row", error, tolerance);
      row.error_estimate = std::max(error, relative_error_estimate({{row.z, other.z}}));
    }
  }
  return std::nullopt;
}

}  // namespace kolvat
