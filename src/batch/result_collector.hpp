#pragma once
// The receiver of a batch run: keeps the values the batch files are written
// from, and passes every event on to the report writer when there is one.

#include "batch/run_result.hpp"
#include "run/run_events.hpp"

namespace kolvat::batch {

class ResultCollector : public RunReceiver {
 public:
  // `report` (may be null) receives every event too; `search_on` answers a
  // missing bracket when there is no report to ask.
  ResultCollector(RunResult& result, RunReceiver* report, bool search_on)
      : result_(result), report_(report), search_on_(search_on) {}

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
  RunResult& result_;
  RunReceiver* report_;
  bool search_on_;
};

}  // namespace kolvat::batch
