/*
 * Copies a run's events into a RunRecord, passes them on to a second receiver when there is one,
 * and turns findings and outcomes into one line of text. The recorder only refers to the record
 * and the second receiver, so both must outlive it. numerics() has to come before the rows,
 * because row() raises the error estimate that numerics() sets. The recorder does not fill in the
 * record's outcome.
 */
#include "run/run_record.hpp"

#include <algorithm>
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
    case RunStatus::invalid_soil:
      return "invalid_soil";
    case RunStatus::not_solved:
      return "not_solved";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "unknown";
}

void RunRecorder::water_table(double wtd) {
  record_.curve_records_read = true;
  if (forward_) forward_->water_table(wtd);
}

void RunRecorder::warning(std::string_view text) {
  record_.warnings.emplace_back(text);
  if (forward_) forward_->warning(text);
}

bool RunRecorder::input_findings(std::span<const InputFinding> findings) {
  // Replaces the findings of an earlier call, whereas warnings add up.
  record_.findings.assign(findings.begin(), findings.end());
  // The second receiver's answer is dropped: the client's run_invalid_soil alone decides whether
  // the run goes on.
  if (forward_) forward_->input_findings(findings);
  return answers_.run_invalid_soil;
}

void RunRecorder::rainfall(double rain) {
  if (forward_) forward_->rainfall(rain);
}

void RunRecorder::special_case(SpecialCase special_case) {
  if (forward_) forward_->special_case(special_case);
}

void RunRecorder::ponding(PondingCase ponding_case) {
  record_.ponding = ponding_case;
  if (forward_) forward_->ponding(ponding_case);
}

void RunRecorder::numerics(Numerics numerics, std::optional<double> milestone_error) {
  record_.numerics = numerics;
  record_.error_estimate = milestone_error;
  if (forward_) forward_->numerics(numerics, milestone_error);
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
  // Keeps the largest estimate so far: milestones at 1e-6 and rows at 3e-6 and 2e-6 leave 3e-6.
  // Without a milestone estimate it stays empty, even though each row carries a number.
  if (record_.error_estimate) {
    record_.error_estimate = std::max(*record_.error_estimate, row.error_estimate);
  }
  if (forward_) forward_->row(row);
}

bool RunRecorder::missing_bracket(const MissingBracket& bracket) {
  // With a second receiver, search_on is not consulted, even when it is true.
  return forward_ ? forward_->missing_bracket(bracket) : answers_.search_on;
}

void RunRecorder::not_converged(const NonConvergence& nonconvergence) {
  if (forward_) forward_->not_converged(nonconvergence);
}

std::optional<WriteError> RunRecorder::output_error() const {
  // Asked afresh at each call and not stored, so a failure shows as soon as the second receiver
  // reports it.
  return forward_ ? forward_->output_error() : std::nullopt;
}

std::string joined_texts(std::span<const InputFinding> findings) {
  std::string joined;
  for (const InputFinding& finding : findings) {
    if (!joined.empty()) joined += "; ";
    joined += finding.text();
  }
  return joined;
}

std::string outcome_message(const RunOutcome& outcome) {
  // std::visit needs a call for every alternative of the cause, so a new alternative must get its
  // own overload here.
  struct Message {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const MissingBracket& bracket) const {
      std::string message = "the search ends ";
      append_shortest(message, bracket.x1);
      message += " m and ";
      append_shortest(message, bracket.x2);
      message += " m do not bracket a root (estimate ";
      append_shortest(message, bracket.incoming_root);
      message += " m)";
      return message;
    }
    std::string operator()(const NonConvergence& nonconvergence) const {
      std::string message = "no convergence after " + std::to_string(nonconvergence.iterations) +
                            " iterations, last step ";
      // Only the size of the step is shown: a last step of -0.25 reads "last step 0.25 m".
      append_shortest(message, std::abs(nonconvergence.last_step));
      return message + " m";
    }
    std::string operator()(const ReadError& error) const { return error.diagnostic(); }
    std::string operator()(const WriteError& error) const { return error.diagnostic(); }
    std::string operator()(const InvalidSoil& soil) const { return joined_texts(soil.errors); }
    std::string operator()(const UnsolvedEquations& unsolved) const { return unsolved.cause; }
  };
  return std::visit(Message{}, outcome.cause());
}

}  // namespace kolvat
