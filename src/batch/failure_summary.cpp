/*
 * Tallies failed runs by status but keeps ids and messages for only the first few, so a batch with
 * many failures does not hold all their messages. Results that ended ok are dropped; the others
 * are reduced to strings and counted like rows given as text. The summary is built on request from
 * these tallies and leaves them unchanged.
 */
#include "batch/failure_summary.hpp"

#include "batch/shown_text.hpp"
#include "sweep/result_schema.hpp"

namespace kolvat::batch {

namespace {

// A message as one line of the summary: its line ends and control
// characters shown escaped (shown()), its length bounded.
constexpr std::size_t shown_message = 200;

// A cell holding neither kind of string gives an empty message.
std::string text_of(const Cell& cell) {
  if (const auto* view = std::get_if<std::string_view>(&cell)) return std::string(*view);
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  return "";
}

}  // namespace

void FailureSummary::add(std::string_view id, std::string_view status, std::string_view message) {
  ++count_;
  // The map's std::less<> lets a string_view be looked up directly; a string is built only for a
  // new status.
  const auto found = by_status_.find(status);
  if (found == by_status_.end()) {
    by_status_.emplace(std::string(status), 1);
  } else {
    ++found->second;
  }
  if (first_.size() < shown_runs) first_.emplace_back(std::string(id), std::string(message));
}

void FailureSummary::add(const RunResult& result) {
  if (result.ok()) return;
  const Cell message = run_columns()[run_column_index("message")].value(result);
  add(result.id, run_status_text(result), text_of(message));
}

std::string FailureSummary::text(std::size_t total) const {
  if (count_ == 0) return "";
  std::string text = "kolvat-batch: " + std::to_string(count_) + " of " + std::to_string(total) +
                     (total == 1 ? " run" : " runs") + " did not end ok (";
  bool first = true;
  for (const auto& [status, count] : by_status_) {
    if (!first) text += ", ";
    first = false;
    text += std::to_string(count) + " " + status;
  }
  text += "); runs.csv has the status and message of each:\n";
  for (const auto& [id, message] : first_) {
    text += "  " + id + ": " + shown(message, shown_message) + "\n";
  }
  // With 5 failures and 3 shown, this adds "and 2 more".
  if (count_ > first_.size()) {
    text += "  and " + std::to_string(count_ - first_.size()) + " more\n";
  }
  return text;
}

}  // namespace kolvat::batch
