#pragma once
// The shipped example soils, prepared as a run prepares them, for
// benchmarks that time single routines and whole runs in process.

#include <optional>
#include <string>

#include "run/run.hpp"

namespace kolvat::bench {

// The water table of every benchmark, as in the examples' own runs (m).
inline constexpr double water_table_depth = 1.5;

// examples/<name>/kolvat.iso of the source tree.
std::string example_parameter_file(const std::string& name);

// `kolvat 1.5 rain [setim]` on the example soil `name`.
RunConfig example_config(const std::string& name, double rain,
                         std::optional<double> setim = std::nullopt);

// The run of the example soil `name` under rain `rain` (m/s) up to its
// rows: the solved column. Throws std::runtime_error when the run ends
// before its rows.
ColumnSolution example_prepared_run(const std::string& name, double rain);

// Takes every event of a run and keeps nothing; a missing bracket ends it.
class DiscardingReceiver : public RunReceiver {};

}  // namespace kolvat::bench
