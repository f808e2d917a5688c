#pragma once
// What a batch folder was started with, kept in DIR/batch.state: the hashes
// of the manifest, of its soils' parameter files and of its storm files,
// and the options that change the results. --resume refuses to continue a
// batch with another manifest, a changed soil or storm file or other
// options, which would mix two batches in one set of files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "kolvat_version.hpp"

namespace kolvat::batch {

inline constexpr const char* state_file_name = "batch.state";
// The state's first line is the prefix and the number of its format; the
// line of the key names the kolvat-batch version that started the batch.
inline constexpr const char* state_prefix = "kolvat-batch state ";
inline constexpr int state_format = 5;
inline constexpr const char* state_writer_key = "kolvat-version";

// Each option's line in the file, its reading and writing and what a
// change of it means to --resume are one table in batch_state.cpp.
struct BatchState {
  std::uint64_t manifest_hash = 0;
  std::size_t manifest_runs = 0;
  std::uint64_t soils_hash = 0;  // of the soils.csv text
  std::string shard;             // "K/N"
  std::string on_bracket;        // "stop" or "continue"
  bool reports = false;
  bool run_invalid_soil = false;  // --allow-invalid-soil
  std::string times = "none";     // --times, in the shortest form of each, joined with ","
  // --numerics: "fixed", or "converged" and the tolerance's shortest form.
  std::string numerics = "fixed";
  // The hash of the storms.csv text in a batch of storms; "none" otherwise.
  std::string storms = "none";
  // --no-step-rows: "steps" (a storm row at each step) or "events".
  std::string storm_rows = "steps";
  // kolvat-version: the kolvat-batch that started the batch (this one, for
  // a new batch or a merge).
  std::string written_by = version_text;

  std::string text() const;
  // The state a text holds, or nothing when it is not the text of a state
  // of this version.
  static std::optional<BatchState> parse(const std::string& text);
};

// The value of `key` in a state's text, "" when it has none.
std::string state_value(const std::string& text, const std::string& key);

// Why `stored` (a state's text) cannot be resumed as `wanted`, or nothing.
// A changed soil or storm file is named by the caller, which has their
// lists.
std::optional<std::string> resume_conflict(const std::string& stored, const BatchState& wanted);

// Whether `stored` names the same soils as `wanted`.
bool same_soils(const std::string& stored, const BatchState& wanted);
// Whether `stored` names the same storm files as `wanted`.
bool same_storms(const std::string& stored, const BatchState& wanted);

}  // namespace kolvat::batch
