#pragma once
// `kolvat-batch run`: a manifest's runs into an output folder, resumable.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/outcome.hpp"
#include "sweep/unit_conversions.hpp"

namespace kolvat::batch {

// --on-bracket: at a missing bracket, end the run or search on.
enum class OnBracket { stop, search_on };
// --numerics: the fixed rule, the converged solution, or the fixed runs
// compared with the converged ones.
enum class NumericsChoice { fixed, converged, both };

// The words of the options, in the order of their enums' values: what the
// command line takes and the batch state keeps.
inline constexpr std::array<std::string_view, 2> on_bracket_names{"stop", "continue"};
inline constexpr std::array<std::string_view, 3> numerics_names{"fixed", "converged", "both"};

template <std::size_t count, class Choice>
std::string_view name_of(const std::array<std::string_view, count>& names, Choice choice) {
  return names[static_cast<std::size_t>(choice)];
}

struct RunOptions {
  std::string manifest;
  std::string out;
  std::size_t jobs = 0;  // 0: one per CPU the process may run on
  bool reports = false;
  std::string shard = "1/1";
  bool resume = false;
  OnBracket on_bracket = OnBracket::stop;
  bool allow_invalid_soil = false;  // run a soil that breaks a rule, not refuse it
  bool quiet = false;
  std::vector<std::string> times;    // every run's rows at these times, as given
  Unit time_unit = time_units()[0];  // of the times, s by default
  NumericsChoice numerics = NumericsChoice::fixed;
  double tolerance = 1e-10;  // of the converged numerics
  bool no_step_rows = false;  // storm runs: no row at each step's start
};

// Status 0 every run ok, 1 a run failed or a write failed, 2 a usage,
// manifest or folder problem (nothing run), 128 + signal when interrupted.
Outcome run_command(const RunOptions& options);

}  // namespace kolvat::batch
