/*
 * Turns the events of one run into a CapturedRun and passes them on to a report when there is one.
 * Rows and warnings are appended as they arrive, while the milestones and the message are
 * overwritten by the latest event that sets them. Status and exit code are not set by these events
 * but by CapturedRun::end. The capture holds a reference and a plain pointer, so the result and
 * the report must outlive it.
 */
#include "python/run_capture.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace kolvat::python {

namespace {

// Gives the shortest text that reads back as the same double, so 0.1 stays 0.1. The error code is
// not looked at because the buffer has room for every double.
void append_number(std::string& out, double value) {
  std::array<char, 32> text;  // the longest shortest form is 24 characters
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  out.append(text.data(), end);
}

// The prompt of the Unix terminal pause, which the report of an answered
// pause holds after its message.
constexpr std::string_view pause_prompt = "PAUSE prompt> ";

}  // namespace

void RunCapture::water_table(double wtd) {
  if (report_) report_->water_table(wtd);
}

void RunCapture::warning(std::string_view text) {
  result_.warnings.emplace_back(text);
  if (report_) report_->warning(text);
}

void RunCapture::rainfall(double rain) {
  if (report_) report_->rainfall(rain);
}

void RunCapture::special_case(SpecialCase special_case) {
  if (report_) report_->special_case(special_case);
}

void RunCapture::summary(const Milestones& milestones) {
  result_.milestones = milestones;
  if (report_) report_->summary(milestones);
}

void RunCapture::table_begins() {
  if (report_) report_->table_begins();
}

void RunCapture::row(const SolutionRow& row) {
  result_.rows.push_back(row);
  if (report_) report_->row(row);
}

bool RunCapture::missing_bracket(const MissingBracket& bracket) {
  // With a report its pause decides and search_on_ is ignored. The message is written only when
  // the search stops here, so a run that goes on keeps its message unchanged.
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

void RunCapture::not_converged(const NonConvergence& nonconvergence) {
  std::string& message = result_.message;
  message = "no convergence after " + std::to_string(nonconvergence.iterations) +
            " iterations, last step ";
  // The size of the step is shown without its direction: -0.5 appears as 0.5.
  append_number(message, std::abs(nonconvergence.last_step));
  message += " m";
  if (report_) report_->not_converged(nonconvergence);
}

void RunCapture::failure(const RunFailure& failure) {
  result_.message = failure.diagnostic;
  if (report_) report_->failure(failure);
}

ReportWriter::Pause answered_pause(bool search_on) {
  // The answer is captured by value, so the returned function does not depend on the caller's
  // variable.
  return [search_on](RecordSink& out, std::string_view message) {
    out.write_record(message);
    out.write_raw(pause_prompt);
    return search_on;
  };
}

}  // namespace kolvat::python
