#pragma once
// The report of a run: its events rendered as the records kolvat prints.

#include <functional>
#include <optional>
#include <string_view>

#include "run/run_events.hpp"
#include "textio/record_sink.hpp"

namespace kolvat {

// The message of the pause that follows a bracket report.
inline constexpr std::string_view missing_bracket_message = "root must be bracketed in NRSOL1";

// Writes every event of a run to `out`. At a missing bracket it writes the
// bracket report, then asks `pause(out, message)` whether to go on; the
// pause shows the message as its way of asking. A failure is kept for the
// caller to report on its own stream: nothing of it goes to `out`.
class ReportWriter : public RunReceiver {
 public:
  using Pause = std::function<bool(RecordSink& out, std::string_view message)>;

  ReportWriter(RecordSink& out, Pause pause) : out_(out), pause_(std::move(pause)) {}

  void water_table(double wtd) override;
  void warning(std::string_view text) override;
  void rainfall(double rain) override;
  void special_case(SpecialCase special_case) override;
  void summary(const Milestones& m) override;
  void table_begins() override;
  void row(const SolutionRow& row) override;
  bool missing_bracket(const MissingBracket& bracket) override;
  void not_converged(const NonConvergence& nonconvergence) override;
  void failure(const RunFailure& failure) override { failure_ = failure; }

  const std::optional<RunFailure>& failure() const { return failure_; }

 private:
  RecordSink& out_;
  Pause pause_;
  std::optional<RunFailure> failure_;
};

}  // namespace kolvat
