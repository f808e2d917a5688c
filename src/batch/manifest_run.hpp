#pragma once
// The run a manifest row asks for, as the sweep engine makes it: its id, its
// soil's parameter file and its numbers. Numbers that do not read make a run
// that ends with their read error, like any other run that fails.

#include "batch/manifest.hpp"
#include "sweep/sweep.hpp"

namespace kolvat::batch {

SweepRun run_of(ManifestEntry entry, ParameterSource parameter_file);

}  // namespace kolvat::batch
