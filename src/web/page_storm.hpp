#pragma once
// A storm run for the page: a parameter file's text, the water table, a
// storm and its depression storage in; the run layer's storm run out, with
// rows at the storm's events and on a regular grid of times, so that the
// page draws the curves between the events. The run goes on past the last
// step's start for half as long again, and at least an hour, so that what
// follows the rain is seen.

#include <string>
#include <string_view>
#include <vector>

#include "infiltration/numerics_choice.hpp"
#include "infiltration/storm.hpp"
#include "run/storm_entry.hpp"

namespace kolvat::web {

struct PageStormInput {
  std::string parameter_text;     // the bytes of a kolvat.iso
  double wtd = 0.0;               // m
  Storm storm;                    //
  double depression_storage = 0;  // m
  NumericsOptions numerics = {};  // the fixed rule unless asked
};

struct PageStormRun {
  StormRunOutcome result;             // the run, or why it ended
  std::vector<std::string> warnings;  // the parameter warnings, as printed
  double end;                         // s, the run's end
};

// The intervals of the page's grid of times from 0 to the end.
inline constexpr int page_storm_grid_intervals = 400;

// s: the last step's start and half as long again, at least an hour more.
double page_storm_end(const Storm& storm);

// The grid's times from 0 to `end` (s), each i * end / intervals.
std::vector<double> page_storm_times(double end);

PageStormRun storm_run_for_page(const PageStormInput& input);

// The event's name: start, step, ponding_start, ponding_end, storage_full,
// front_at_zsat, requested, end.
std::string_view storm_event_name(StormEvent event);

}  // namespace kolvat::web
