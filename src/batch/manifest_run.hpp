#pragma once
// The run a manifest row asks for, as the sweep engine makes it: its id, its
// soil's parameter file and its numbers. Numbers that do not read (a
// manifest changed after its check) make a run that ends with their read
// error, like any other run that fails.

#include <string>
#include <unordered_map>

#include "batch/manifest.hpp"
#include "sweep/sweep.hpp"

namespace kolvat::batch {

SweepRun run_of(const ManifestEntry& entry, std::string parameter_file);

// The parameter files of the manifest's soils, each looked up in the file
// system once rather than once a run.
class SoilFiles {
 public:
  const std::string& parameter_file(const std::string& soil);

 private:
  std::unordered_map<std::string, std::string> files_;
};

}  // namespace kolvat::batch
