#pragma once
// A run receiver that keeps every event it is given, in order, for tests of
// the run and of the report.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_events.hpp"

namespace kolvat::testing {

class RecordingReceiver : public RunReceiver {
 public:
  // The answers given to every missing bracket and to the input checks'
  // findings.
  explicit RecordingReceiver(bool search_on_missing_bracket = false, bool run_on_findings = true)
      : search_on_(search_on_missing_bracket), run_on_findings_(run_on_findings) {}

  // One name per event, in the order given.
  std::vector<std::string> events;
  std::vector<double> water_tables;
  std::vector<std::string> warnings;
  std::vector<InputFinding> findings;
  std::optional<double> rain;
  std::optional<SpecialCase> special;
  std::optional<Milestones> milestones;
  std::vector<SolutionRow> rows;
  std::vector<MissingBracket> brackets;
  std::optional<NonConvergence> nonconvergence;

  void water_table(double wtd) override {
    events.emplace_back("water_table");
    water_tables.push_back(wtd);
  }
  void warning(std::string_view text) override {
    events.emplace_back("warning");
    warnings.emplace_back(text);
  }
  bool input_findings(std::span<const InputFinding> f) override {
    events.emplace_back("input_findings");
    findings.assign(f.begin(), f.end());
    return run_on_findings_;
  }
  void rainfall(double r) override {
    events.emplace_back("rainfall");
    rain = r;
  }
  void special_case(SpecialCase c) override {
    events.emplace_back("special_case");
    special = c;
  }
  void summary(const Milestones& m) override {
    events.emplace_back("summary");
    milestones = m;
  }
  void table_begins() override { events.emplace_back("table_begins"); }
  void row(const SolutionRow& r) override {
    events.emplace_back("row");
    rows.push_back(r);
  }
  bool missing_bracket(const MissingBracket& b) override {
    events.emplace_back("missing_bracket");
    brackets.push_back(b);
    return search_on_;
  }
  void not_converged(const NonConvergence& n) override {
    events.emplace_back("not_converged");
    nonconvergence = n;
  }

  // The events with each run of equal names written once, with its count:
  // "row x210".
  std::vector<std::string> collapsed() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < events.size();) {
      std::size_t j = i;
      while (j < events.size() && events[j] == events[i]) ++j;
      out.push_back(j - i == 1 ? events[i] : events[i] + " x" + std::to_string(j - i));
      i = j;
    }
    return out;
  }

 private:
  bool search_on_;
  bool run_on_findings_;
};

}  // namespace kolvat::testing
