#pragma once
// What a client keeps of a run as values: its outcome, milestones, warnings
// and rows, recorded from the run's events, with the reason it ended early.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_events.hpp"

namespace kolvat {

// The status as the batch files and the Python module name it: ok,
// no_bracket, not_converged, read_error, write_error.
std::string_view run_status_name(RunStatus status);

struct RunRecord {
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

// Records the events into a RunRecord. With `forward`, every event is
// passed on there too and a missing bracket is answered by it; without,
// `search_on` answers. Numbers in the messages are in their shortest form
// that reads back to the same double.
class RunRecorder : public RunReceiver {
 public:
  RunRecorder(RunRecord& record, RunReceiver* forward, bool search_on)
      : record_(record), forward_(forward), search_on_(search_on) {}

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
  RunRecord& record_;
  RunReceiver* forward_;
  bool search_on_;
};

}  // namespace kolvat
