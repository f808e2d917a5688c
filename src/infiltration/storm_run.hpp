#pragma once
// A soil column under a storm (storm.hpp), by time compression: while the
// rain is below the infiltration capacity at the water infiltrated so far,
// all of it infiltrates (closed form within a step); the surface ponds when
// the rain exceeds the capacity; while ponded, infiltration follows the
// capacity, the ponded solution's clock shifted so that it passes through
// the water infiltrated so far; rain above the capacity fills the surface
// storage up to the depression storage and runs off beyond it; the stored
// water keeps infiltrating at capacity after the rain eases, and ponding
// ends when it is gone. Once the front reaches zsat, the saturated phase's
// rate is the capacity. Between storms the front stays where it is (the
// model has no redistribution).
//
// A row at an event time holds the state at that time (F, z, storage and
// the cumulative sums are continuous) and the rates of the interval that
// starts there. At every row cum_rain = F + storage + cum_runoff, to
// rounding.

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infiltration/column_solution.hpp"
#include "infiltration/numerics_choice.hpp"
#include "infiltration/saturated_rate.hpp"
#include "infiltration/search_stop.hpp"
#include "infiltration/soil_column.hpp"
#include "infiltration/storm.hpp"

namespace kolvat {

struct StormOptions {
  double depression_storage = 0.0;   // m, surface water held before any runs off
  std::vector<double> output_times;  // s, requested times, ascending, at least 0
  // s, the run's end; NaN for the later of the last step's start and the
  // last requested time.
  double end = std::numeric_limits<double>::quiet_NaN();
  // A row at each step's start (but the first's at 0, which is the start's).
  // Without them a rain-limited or ponded step costs no search: the run's
  // cost follows its ponding intervals and requested times, not its steps.
  bool rows_at_steps = true;
};

// Why a row is in the run's rows.
enum class StormEvent : char {
  start,          // t = 0
  step,           // a step's rain begins
  ponding_start,  // the rain exceeds the capacity
  ponding_end,    // the surface storage is gone
  storage_full,   // the surface storage reaches the depression storage
  front_at_zsat,  // tw: the front reaches zsat
  requested,      // a requested output time
  end,            // the run's end
};

struct StormRow {
  double t;  // s
  StormEvent event;
  Phase phase;
  double rain;                  // m/s
  double f;                     // m/s, infiltration rate
  double F;                     // m, cumulative infiltration
  double storage;               // m, surface storage
  double runoff;                // m/s, runoff rate
  double cum_runoff;            // m
  double cum_rain;              // m
  double z;                     // m, front depth
  double error_estimate = 0.0;  // relative; 0 under the fixed rule
};

// One time the surface was ponded: from `start` to `end` (s; NaN when still
// ponded at the run's end), with F at both ends and the runoff between.
struct PondingInterval {
  double start;
  double end;
  double F_start;
  double F_end;
  double runoff;  // m
  // s, the ponded solution's clock shift at `start` (the documented `to`):
  // while ponded, T(z) = (t - start) + shift_time.
  double shift_time = 0.0;
};

struct StormTotals {  // m, at the run's end
  double rain;
  double infiltration;
  double runoff;
  double storage;
};

struct StormRun {
  std::vector<StormRow> rows;  // in time order; at a shared time, one row per event
  std::vector<PondingInterval> ponding;
  double zsat;   // m
  double tw;     // s, NaN when the front does not reach zsat within the run
  double cumfw;  // m, F at zsat
  StormTotals totals;
};

// Why the options cannot run: the option by its name (depression_storage,
// output_times, end), the value and the rule it breaks.
struct StormOptionsError {
  std::string_view option;
  double value;
  std::string rule;
};

// A depression storage that is negative or not finite, a requested time
// that is negative, not finite or earlier than the one before, an end that
// is negative, not finite or before a requested time; nothing when the
// options can run.
std::optional<StormOptionsError> storm_options_error(const StormOptions& options);

// The column under the storm, by the chosen numerics, or why a search
// stopped (the fixed rule) or the equations could not be solved to the
// tolerance (converged); options that cannot run are refused as unsolved,
// with storm_options_error's rule. Without a handler a missing bracket
// stops the run.
SearchResult<StormRun> run_storm(const SoilColumn& column, const Storm& storm,
                                 SaturatedRate saturated_rate, const StormOptions& options,
                                 const NumericsOptions& numerics = {},
                                 const MissingBracketHandler& on_missing_bracket = {});

}  // namespace kolvat
