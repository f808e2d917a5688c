/*
 * Copies what the batch files need from each event into a RunResult held by reference, then
 * forwards the event to the report, if there is one. Events that carry nothing to keep are only
 * forwarded. The result has one message, so a later ending event overwrites an earlier one.
 */
#include "batch/result_collector.hpp"

#include <cmath>

#include "batch/number_text.hpp"

namespace kolvat::batch {

void ResultCollector::water_table(double wtd) {
  if (report_) report_->water_table(wtd);
}

void ResultCollector::warning(std::string_view text) {
  result_.warnings.emplace_back(text);
  if (report_) report_->warning(text);
}

void ResultCollector::rainfall(double rain) {
  if (report_) report_->rainfall(rain);
}

void ResultCollector::special_case(SpecialCase special_case) {
  if (report_) report_->special_case(special_case);
}

void ResultCollector::summary(const Milestones& milestones) {
  result_.milestones = milestones;
  if (report_) report_->summary(milestones);
}

void ResultCollector::table_begins() {
  if (report_) report_->table_begins();
}

void ResultCollector::row(const SolutionRow& row) {
  result_.rows.push_back(row);
  if (report_) report_->row(row);
}

bool ResultCollector::missing_bracket(const MissingBracket& bracket) {
  // The report's answer takes precedence, and search_on_ counts only without a report. The message
  // is set only when the search stops, so a run that goes on past a missing bracket keeps its
  // message unchanged.
  const bool go_on = report_ ? report_->missing_bracket(bracket) : search_on_;
  if (!go_on) {
    std::string& message = result_.message;
    message = "the search ends ";
    append_number(message, bracket.x1);
    message += " m and ";
    append_number(message, bracket.x2);
    message += " m do not bracket a root (estimate ";
    append_number(message, bracket.incoming_root);
    message += " m)";
  }
  return go_on;
}

void ResultCollector::not_converged(const NonConvergence& nonconvergence) {
  std::string& message = result_.message;
  message = "no convergence after " + std::to_string(nonconvergence.iterations) +
            " iterations, last step ";
  // The step's sign only tells its direction; the message gives its size.
  append_number(message, std::abs(nonconvergence.last_step));
  message += " m";
  if (report_) report_->not_converged(nonconvergence);
}

void ResultCollector::failure(const RunFailure& failure) {
  // The diagnostic is stored as it came, with no text added around it.
  result_.message = failure.diagnostic;
  if (report_) report_->failure(failure);
}

}  // namespace kolvat::batch
