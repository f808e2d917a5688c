#pragma once
// Runs of one soil column that differ only in setim share their first
// part: the parameter file, the milestones and the report up to the
// summary. The cache keeps the latest few of those, so that a sweep over
// times computes its summary once, in bounded memory.

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "batch/run_result.hpp"
#include "run/run.hpp"

namespace kolvat::batch {

// A run up to its summary: what it gave so far, and what the rows need.
struct SharedPreparation {
  RunResult so_far;                        // warnings, milestones, report up to the summary
  std::optional<ColumnSolution> prepared;  // nothing when the run ended there
  RunOutcome outcome;
};

// What makes two preparations the same: the parameter file, the depth it is
// read with, the rain and the mode (numbers compared bit for bit).
struct PreparationKey {
  std::string parameter_file;
  std::uint64_t wtd_bits;
  std::uint64_t rain_bits;
  bool single_time;

  auto operator<=>(const PreparationKey&) const = default;
};

class PreparationCache {
 public:
  explicit PreparationCache(std::size_t capacity) : capacity_(capacity) {}

  // The preparation of `key`, made by `make` when no other run made it yet
  // (a run that asks while another makes it waits for that one).
  std::shared_ptr<const SharedPreparation> get(const PreparationKey& key,
                                               const std::function<SharedPreparation()>& make);

 private:
  using Value = std::shared_future<std::shared_ptr<const SharedPreparation>>;
  std::size_t capacity_;
  std::mutex mutex_;
  std::map<PreparationKey, Value> values_;
  std::deque<PreparationKey> order_;  // oldest first
};

}  // namespace kolvat::batch
