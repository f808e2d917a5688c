#pragma once
// The input checks of what is likely misread rather than wrong: a file
// written with decimal commas or with semicolons between its values, a
// rain far outside any rain that falls, a water table that switches the
// curves off. Each is a warning (InputFinding): the run goes on as the
// file and the numbers say, and the finding names the fix.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "run/input_finding.hpp"
#include "run/run_config.hpp"

namespace kolvat {

// The plausible range of a rain, m/s: above the upper end (3600 mm/h) lies
// beyond any recorded rainfall; below the lower (3.6 µm/h) no rain counts.
inline constexpr double most_plausible_rain = 1e-3;
inline constexpr double least_plausible_rain = 1e-12;

// A warning for a rain above most_plausible_rain or, other than 0, below
// least_plausible_rain (a subnormal rain reads as 0 in a run, and is warned
// of whatever the caller's floating-point mode); nothing for a rain in the
// range, 0, or a rain the errors refuse (negative, not finite).
std::optional<InputFinding> check_rain_plausibility(double rain);

// Warnings of a parameter file's text, in the order of its records: a
// record whose numbers look written with decimal commas (the file has no
// decimal point, and a word such as 0,43 reads as the two values 0 and 43),
// and one whose values are separated by semicolons (a syntax error).
std::vector<InputFinding> check_separators(std::string_view text);

// The same for a run's parameter file: its text in memory, or the file
// read once more; nothing when the file cannot be read (the run says why).
std::vector<InputFinding> check_separators(const ParameterSource& source);

// Warnings of a run's argument texts: an argument such as 0,000005, which
// reads as two values (0 and 5, the second then taken for the next number)
// where a decimal point was likely meant.
std::vector<InputFinding> check_argument_commas(std::span<const std::string_view> texts);

// Whether a finding is the water table's warning (check_water_table): the
// curve records were not read, and the soil runs without its curves.
bool switches_curves_off(const InputFinding& finding);

// Whether a finding is the rain's plausibility warning.
bool is_rain_plausibility(const InputFinding& finding);

}  // namespace kolvat
