/*
 * Builds the sweep's run from a manifest row, from its three numbers or, when a storm is given,
 * from its wtd and the storm's fields.
 */
#include "batch/manifest_run.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "batch/manifest_numbers.hpp"

namespace kolvat::batch {

SweepRun run_of(ManifestEntry entry, ParameterSource parameter_file,
                std::shared_ptr<const Storm> storm) {
  if (!storm) {
    // Braced initializers are evaluated left to right: the id has moved out before arguments_of
    // reads the numbers.
    SweepRun run{std::move(entry.id), std::move(parameter_file), arguments_of(entry)};
    run.soil = std::move(entry.soil);
    return run;
  }
  const std::array<std::string_view, 2> water_table{entry.wtd, "0"};
  SweepRun run{std::move(entry.id), std::move(parameter_file), read_arguments(water_table)};
  run.soil = std::move(entry.soil);
  run.storm = std::move(storm);
  run.storm_name = std::move(entry.storm);
  run.depression_storage = depression_storage_of(entry.depression_storage);
  return run;
}

}  // namespace kolvat::batch
