#pragma once
// What a batch folder was started with, kept in DIR/batch.state, so that
// --resume refuses to continue a batch with another manifest or other
// options, which would mix two batches in one set of files.

#include <cstdint>
#include <optional>
#include <string>

namespace kolvat::batch {

struct BatchState {
  std::uint64_t manifest_hash = 0;
  std::size_t manifest_runs = 0;
  std::string shard;       // "K/N"
  std::string on_bracket;  // "stop" or "continue"
  bool reports = false;
  bool run_invalid_soil = false;  // --allow-invalid-soil

  std::string text() const;
};

// The state stored in `directory`, or nothing when there is none.
std::optional<std::string> stored_state(const std::string& directory);

// Why `stored` (a state's text) cannot be resumed as `wanted`, or nothing.
std::optional<std::string> resume_conflict(const std::string& stored, const BatchState& wanted);

}  // namespace kolvat::batch
