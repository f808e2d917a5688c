#include "run/run_record.hpp"

#include <cmath>

#include "textio/shortest_number.hpp"

namespace kolvat {

std::string_view run_status_name(RunStatus status) {
  switch (status) {
    case RunStatus::ok:
      return "ok";
    case RunStatus::no_bracket:
      return "no_bracket";
    case RunStatus::not_converged:
      return "not_converged";
    case RunStatus::read_error:
      return "read_error";
    case RunStatus::write_error:
      return "write_error";
  }
  return "unknown";
}

void RunRecorder::water_table(double wtd) {
  if (forward_) forward_->water_table(wtd);
}

void RunRecorder::warning(std::string_view text) {
  record_.warnings.emplace_back(text);
  if (forward_) forward_->warning(text);
}

void RunRecorder::rainfall(double rain) {
  if (forward_) forward_->rainfall(rain);
}

void RunRecorder::special_case(SpecialCase special_case) {
  if (forward_) forward_->special_case(special_case);
}

void RunRecorder::summary(const Milestones& milestones) {
  record_.milestones = milestones;
  if (forward_) forward_->summary(milestones);
}

void RunRecorder::table_begins() {
  if (forward_) forward_->table_begins();
}

void RunRecorder::row(const SolutionRow& row) {
  record_.rows.push_back(row);
  if (forward_) forward_->row(row);
}

bool RunRecorder::missing_bracket(const MissingBracket& bracket) {
  const bool go_on = forward_ ? forward_->missing_bracket(bracket) : search_on_;
  if (!go_on) {
    std::string& message = record_.message;
    message = "the search ends ";
    append_shortest(message, bracket.x1);
    message += " m and ";
    append_shortest(message, bracket.x2);
    message += " m do not bracket a root (estimate ";
    append_shortest(message, bracket.incoming_root);
    message += " m)";
  }
  return go_on;
}

void RunRecorder::not_converged(const NonConvergence& nonconvergence) {
  std::string& message = record_.message;
  message = "no convergence after " + std::to_string(nonconvergence.iterations) +
            " iterations, last step ";
  append_shortest(message, std::abs(nonconvergence.last_step));
  message += " m";
  if (forward_) forward_->not_converged(nonconvergence);
}

void RunRecorder::failure(const RunFailure& failure) {
  record_.message = failure.diagnostic;
  if (forward_) forward_->failure(failure);
}

}  // namespace kolvat
