#pragma once
// The run a manifest row asks for, as the sweep engine makes it: its id, its
// soil's parameter file and its numbers. Numbers that do not read make a run
// that ends with their read error, like any other run that fails. A storm
// run's arguments are its water table and a rain of 0, which it does not
// use.

#include "batch/manifest.hpp"
#include "sweep/sweep.hpp"

namespace kolvat::batch {

// A storm run's storm is `storm`, the storm its file holds, read once.
SweepRun run_of(ManifestEntry entry, ParameterSource parameter_file,
                std::shared_ptr<const Storm> storm = nullptr);

}  // namespace kolvat::batch
