#pragma once
// The rules that decide what input is bad, in one place for every client:
// the numbers of a run (the water-table depth, the rain, the one time),
// the soil that a parameter file gives, and a water table at which the
// file's curves are not read. A rule broken is a finding, a value: the
// field by its documented name, its value, the rule, and whether it is an
// error or a warning. What is done with a finding is the client's: kolvat
// refuses a bad argument and warns of a bad soil, the batch tool and the
// Python module refuse both unless told to run the soil anyway.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/input_finding.hpp"
#include "run/parameter_file.hpp"
#include "run/run_arguments.hpp"
#include "run/run_config.hpp"

namespace kolvat {

bool has_error(std::span<const InputFinding> findings);

enum class RunNumber : unsigned char { wtd, rain, setim };

// An error for a NaN or infinite number, and for a negative rain or time;
// nothing for a number that may run. A negative depth runs: kolvat takes
// its magnitude for a single time, and keeps the sign of a table's depth.
std::optional<InputFinding> check_run_number(RunNumber number, double value);

// The errors of a run's numbers, in the order of the arguments.
[[nodiscard]] std::vector<InputFinding> check_run_numbers(const RunArguments& arguments);

// The errors of the soil the file gave, in the order of its records:
// ksat <= 0, ths > 1, thr >= ths, alpha <= 0, van Genuchten n <= 1 or m
// outside (0, 1], and any value the run uses that is NaN or infinite.
// Only the values read are checked: without its curve records the soil
// has no thr, alpha, n or m.
[[nodiscard]] std::vector<InputFinding> check_soil(const ParameterFile& file);

// A warning when the file has a water-table record and the depth the file
// was read with is outside [0, 10) m, so that no curve record was read: the
// soil runs without its retention and conductivity curves.
std::optional<InputFinding> check_water_table(const ParameterFile& file);

// What a run checks once its parameter file is read: the soil's errors,
// then the water table's warning.
[[nodiscard]] std::vector<InputFinding> check_parameter_file(const ParameterFile& file);

// Everything the checks find in a run's inputs before it is made: the
// numbers' errors; then, when the numbers may run, as the run gives them:
// the file's separators (misread_checks.hpp), the soil's errors and the
// water table's warning (when the file reads: else the run itself reports
// its read error), and the rain's plausibility.
[[nodiscard]] std::vector<InputFinding> check_inputs(const RunConfig& config);

}  // namespace kolvat
