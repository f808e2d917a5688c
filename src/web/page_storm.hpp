#pragma once
// A storm run for the page: a parameter file's text, the water table, a
// storm and its depression storage in; the sweep layer's storm run in
// memory out (as the batch tool makes it), with rows at the storm's events
// and on a regular grid of times, so that the page draws the curves
// between the events. The run goes on past the last step's start for half
// as long again, and at least an hour, so that what follows the rain is
// seen.

#include <string>
#include <vector>

#include "infiltration/numerics_choice.hpp"
#include "infiltration/storm.hpp"
#include "sweep/run_result.hpp"

namespace kolvat::web {

struct PageStormInput {
  std::string id;                 // the run's id, its rows' first column
  std::string storm_name;         // as the page names the storm
  std::string parameter_text;     // the bytes of a kolvat.iso
  double wtd = 0.0;               // m
  Storm storm;                    //
  double depression_storage = 0;  // m
  NumericsOptions numerics = {};  // the fixed rule unless asked
};

struct PageStormRun {
  RunResult result;  // the outcome, warnings and the storm record
  double end;        // s, the run's end
};

// The intervals of the page's grid of times from 0 to the end.
inline constexpr int page_storm_grid_intervals = 400;

// s: the last step's start and half as long again, at least an hour more.
double page_storm_end(const Storm& storm);

// The grid's times from 0 to `end` (s), each i * end / intervals.
std::vector<double> page_storm_times(double end);

// The run, its soil run whatever the input checks find (the page refuses
// what they find before it asks), a missing bracket ending it.
PageStormRun storm_run_for_page(const PageStormInput& input);

}  // namespace kolvat::web
