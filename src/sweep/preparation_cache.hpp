#pragma once
// Runs of one soil column that differ only in setim share their first
// part: the parameter file, the milestones and the report up to the
// summary. The cache keeps the latest few of those, so that a sweep over
// times computes its summary once, in bounded memory.

#include <compare>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "run/run_config.hpp"
#include "sweep/recorded_run.hpp"

namespace kolvat {

// What makes two preparations the same: the parameter file (its path, or
// its name and text), the depth it is read with, the rain and the mode
// and the numerics with their tolerance (numbers compared bit for bit).
struct PreparationKey {
  std::string parameter_file;
  std::shared_ptr<const std::string> text;  // compared by its characters
  std::uint64_t wtd_bits;
  std::uint64_t rain_bits;
  bool single_time;
  Numerics numerics;
  std::uint64_t tolerance_bits;

  static PreparationKey of(const RunConfig& config);
  // Whether a run of this file and these arguments has this key, found
  // without building its key: what a thread asks of every run, so it
  // copies no text and shares no count to ask.
  bool is_key_of(const ParameterSource& file, const RunArguments& arguments) const;
  std::strong_ordering operator<=>(const PreparationKey& other) const;
  bool operator==(const PreparationKey& other) const { return (*this <=> other) == 0; }
};

class PreparationCache {
 public:
  explicit PreparationCache(std::size_t capacity) : capacity_(capacity) {}

  // The preparation of `key`, made by `make` when no other run made it yet
  // (a run that asks while another makes it waits for that one). An
  // exception of `make` reaches every run that waits for it.
  std::shared_ptr<const RecordedPreparation> get(const PreparationKey& key,
                                                 const std::function<RecordedPreparation()>& make);

 private:
  using Value = std::shared_future<std::shared_ptr<const RecordedPreparation>>;
  std::size_t capacity_;
  std::mutex mutex_;
  std::map<PreparationKey, Value> values_;
  std::deque<PreparationKey> order_;  // oldest first
};

}  // namespace kolvat
