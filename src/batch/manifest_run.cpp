#include "batch/manifest_run.hpp"

#include <utility>

#include "batch/manifest_numbers.hpp"

namespace kolvat::batch {

SweepRun run_of(const ManifestEntry& entry, ParameterSource parameter_file) {
  return {entry.id, std::move(parameter_file), arguments_of(entry)};
}

}  // namespace kolvat::batch
