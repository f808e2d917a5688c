#include "batch/manifest_run.hpp"

#include <utility>

#include "batch/manifest_numbers.hpp"

namespace kolvat::batch {

SweepRun run_of(ManifestEntry entry, ParameterSource parameter_file) {
  SweepRun run{std::move(entry.id), std::move(parameter_file), arguments_of(entry)};
  run.soil = std::move(entry.soil);
  return run;
}

}  // namespace kolvat::batch
