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
// pause shows the message as its way of asking. Once `out` has failed, a
// missing bracket ends the run without a pause, and the failure is the
// receiver's output error.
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
  std::optional<WriteError> output_error() const override { return out_.error(); }

 private:
  RecordSink& out_;
  Pause pause_;
};

}  // namespace kolvat
