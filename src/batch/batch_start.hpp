#pragma once
// How a batch takes its output folder. A new batch needs an empty or new
// folder, so that it never overwrites a file it did not write. Its start is
// made durable in one step, batch.state renamed into place; the copy of the
// manifest and the list of soils follow, and a resume writes them again
// from what it checked, so that a start cut short anywhere leaves either a
// folder a new batch may take or a batch that resumes.

#include <optional>
#include <string>

#include "batch/batch_state.hpp"
#include "batch/manifest.hpp"
#include "batch/output_folder.hpp"

namespace kolvat::batch {

inline constexpr const char* manifest_copy_name = "manifest.csv";
inline constexpr const char* manifest_spool_name = "manifest.csv.tmp";
inline constexpr const char* soils_name = "soils.csv";

// Throws Refusal when `folder` holds anything but what a start cut short
// leaves (the lock and temporaries of its own names).
void check_new_folder(const OutputFolder& folder);

// Why the batch in `folder`, whose state is `stored`, cannot be resumed as
// `wanted` with the soils `check` found, or nothing.
std::optional<std::string> resume_refusal(const OutputFolder& folder, const std::string& stored,
                                          const BatchState& wanted, const ManifestCheck& check);

// Makes the start durable: for a `fresh` batch the state first; then the
// checked manifest (spooled to manifest_spool_name) becomes manifest.csv
// and the soils' list soils.csv.
void commit_start(const OutputFolder& folder, const BatchState& state, const ManifestCheck& check,
                  bool fresh);

}  // namespace kolvat::batch
