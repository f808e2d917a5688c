#pragma once
// The storms of a batch, each storm file read and checked once, when the
// manifest is checked, and kept in memory for every run that names it: the
// runs use the storm the batch checked, never a file that changed under
// them. Each file's size and hash are kept (DIR/storms.csv, and their hash
// in batch.state), so that a resume refuses a storm file that has changed
// since the batch started.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "infiltration/storm.hpp"

namespace kolvat::batch {

inline constexpr const char* storms_name = "storms.csv";

class CheckedStorms {
 public:
  // Reads the storm file `storm` (a path, as the manifest names it) the
  // first time it is named; why it is refused ("FILE:LINE: rule"), or
  // nothing. Throws FileError when the system can open no more files.
  std::optional<std::string> add(const std::string& storm);
  // The storm of a file added, or null.
  std::shared_ptr<const Storm> find(const std::string& storm) const;
  // DIR/storms.csv: storm,steps,bytes,fnv1a64, one line a storm file in the
  // order they are first named.
  std::string table() const;

 private:
  struct Checked {
    std::shared_ptr<const Storm> storm;
    std::uint64_t bytes = 0;
    std::uint64_t hash = 0;
  };
  std::unordered_map<std::string, Checked> storms_;
  std::vector<const std::string*> order_;
};

// The storm file that differs between two storms.csv texts, for a message,
// or nothing when no line of `before` names a file that `now` has otherwise.
std::optional<std::string> changed_storm(const std::string& before, const std::string& now);

}  // namespace kolvat::batch
