#include "batch/manifest_run.hpp"

#include <utility>

#include "batch/manifest_numbers.hpp"

namespace kolvat::batch {

SweepRun run_of(const ManifestEntry& entry, std::string parameter_file) {
  return {entry.id, ParameterSource::file(std::move(parameter_file)), arguments_of(entry)};
}

const std::string& SoilFiles::parameter_file(const std::string& soil) {
  if (files_.size() > 4096) files_.clear();  // bounded, for manifests of many soils
  auto [found, added] = files_.try_emplace(soil);
  if (added) found->second = parameter_file_of(soil);
  return found->second;
}

}  // namespace kolvat::batch
