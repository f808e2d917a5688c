#pragma once
// What a client keeps of a run as values: its outcome, milestones, warnings
// and rows, recorded from the run's events.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_events.hpp"

namespace kolvat {

// The status as the batch files and the Python module name it: ok,
// no_bracket, not_converged, read_error, write_error, invalid_soil,
// not_solved.
std::string_view run_status_name(RunStatus status);

// Why the run ended early, in one line: the search's ends and estimate,
// the non-convergence, the diagnostic of the failed read or write, or the
// soil's errors joined with "; "; empty when the run is complete. Numbers
// are in their shortest form that reads back to the same double.
std::string outcome_message(const RunOutcome& outcome);

// The findings' texts, joined with "; ".
std::string joined_texts(std::span<const InputFinding> findings);

struct [[nodiscard]] RunRecord {
  RunOutcome outcome;
  std::optional<PondingCase> ponding;    // once the soil and the rain were read
  std::optional<Milestones> milestones;  // once the summary was reached
  std::vector<std::string> warnings;     // parameter warnings, as printed
  std::vector<InputFinding> findings;    // of the checks on the soil and the water table
  bool curve_records_read = false;       // the water-table line came: the curve records follow
  std::vector<SolutionRow> rows;
  Numerics numerics = Numerics::fixed;  // which numerics solved the column
  // A converged run's relative error estimate: the largest of its
  // milestones' and its rows'; nothing under the fixed rule.
  std::optional<double> error_estimate;
};

// How a recorder answers for its client.
struct RecorderAnswers {
  bool search_on = false;         // at a missing bracket, without a receiver to forward to
  bool run_invalid_soil = false;  // at a soil that breaks a rule of the input checks
};

// Records the events into a RunRecord. With `forward`, every event is
// passed on there too, a missing bracket is answered by it, and its output
// error is the recorder's; without, `answers.search_on` answers. A soil
// that breaks a rule runs only with `answers.run_invalid_soil`.
class RunRecorder : public RunReceiver {
 public:
  RunRecorder(RunRecord& record, RunReceiver* forward, RecorderAnswers answers)
      : record_(record), forward_(forward), answers_(answers) {}

  void water_table(double wtd) override;
  void warning(std::string_view text) override;
  bool input_findings(std::span<const InputFinding> findings) override;
  void rainfall(double rain) override;
  void special_case(SpecialCase special_case) override;
  void ponding(PondingCase ponding_case) override;
  void numerics(Numerics numerics, std::optional<double> milestone_error) override;
  void summary(const Milestones& milestones) override;
  void table_begins() override;
  void row(const SolutionRow& row) override;
  bool missing_bracket(const MissingBracket& bracket) override;
  void not_converged(const NonConvergence& nonconvergence) override;
  std::optional<WriteError> output_error() const override;

 private:
  RunRecord& record_;
  RunReceiver* forward_;
  RecorderAnswers answers_;
};

}  // namespace kolvat
