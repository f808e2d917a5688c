#pragma once
// What a batch tells on standard error of the runs that did not end ok, so
// that nobody has to open runs.csv to learn that runs failed, or why: how
// many, by status, and the ids and messages of the first few.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sweep/run_result.hpp"

namespace kolvat::batch {

class FailureSummary {
 public:
  // A run that did not end ok, as runs.csv lists it.
  void add(std::string_view id, std::string_view status, std::string_view message);
  // A run just made; nothing when it ended ok.
  void add(const RunResult& result);

  std::size_t count() const { return count_; }
  // The summary's lines, each with its line end; empty when no run failed.
  // `total`: the runs of the batch.
  std::string text(std::size_t total) const;

  // How many failed runs the summary shows by id.
  static constexpr std::size_t shown_runs = 3;

 private:
  std::size_t count_ = 0;
  std::map<std::string, std::size_t, std::less<>> by_status_;
  std::vector<std::pair<std::string, std::string>> first_;  // id, message
};

}  // namespace kolvat::batch
