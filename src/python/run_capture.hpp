#pragma once
// What the Python module keeps of a run: its outcome, milestones, warnings
// and rows, collected from the run's events, and optionally its report.

#include <optional>
#include <string>
#include <vector>

#include "report/report_writer.hpp"
#include "run/run_events.hpp"

namespace kolvat::python {

struct CapturedRun {
  RunStatus status = RunStatus::ok;
  int code = 0;                          // the executable's exit status for the run
  std::string message;                   // why the run ended early; empty when ok
  std::optional<Milestones> milestones;  // once the summary was reached
  std::vector<std::string> warnings;     // parameter warnings, as printed
  std::vector<SolutionRow> rows;
  void end(const RunOutcome& outcome) {
    status = outcome.status;
    code = outcome.exit_status;
  }
};

// Collects the events into `result`. With `report`, every event is also
// rendered there, and a missing bracket asks the report's pause. Without
// it, `search_on` answers a missing bracket.
class RunCapture : public RunReceiver {
 public:
  RunCapture(CapturedRun& result, bool search_on, ReportWriter* report = nullptr)
      : result_(result), search_on_(search_on), report_(report) {}

  void water_table(double wtd) override;
  void warning(std::string_view text) override;
  void rainfall(double rain) override;
  void special_case(SpecialCase special_case) override;
  void summary(const Milestones& milestones) override;
  void table_begins() override;
  void row(const SolutionRow& row) override;
  bool missing_bracket(const MissingBracket& bracket) override;
  void not_converged(const NonConvergence& nonconvergence) override;
  void failure(const RunFailure& failure) override;

 private:
  CapturedRun& result_;
  bool search_on_;
  ReportWriter* report_;
};

// The pause of a report kept in memory: the message and the prompt as a
// terminal shows them, answered at once with `search_on`.
ReportWriter::Pause answered_pause(bool search_on);

}  // namespace kolvat::python
