#pragma once
// The course of a column under a storm: the intervals between its events,
// each with the closed form or the ponded clock that gives the state at any
// time inside it, and the state at every event. The rows at requested
// times are evaluated on these intervals (storm_rows.hpp).
//
// Within an interval one quantity of the water balance follows from the
// others, cum_rain = F + storage + cum_runoff: F while the rain is
// infiltrating whole, the storage while it fills below the depression
// storage, the runoff while the storage is full. So the balance closes to
// a rounding at every time.

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "infiltration/column_solution.hpp"
#include "infiltration/storm.hpp"
#include "infiltration/storm_front_model.hpp"
#include "infiltration/storm_run.hpp"

namespace kolvat {

// The surface water of an interval: none (not ponded), filling (held below
// the depression storage, nothing runs off), full (the excess runs off).
enum class SurfaceWater : char { none, filling, full };

// The water balance at a time (m), with the front depth.
struct StormState {
  double t = 0.0;     // s
  double rain = 0.0;  // m, cumulative
  double F = 0.0;
  double storage = 0.0;
  double runoff = 0.0;  // m, cumulative
  double z = 0.0;
};

struct StormInterval {
  // The state at its start: its time and cum_rain always; F, z, storage and
  // cum_runoff where they were needed there (else those of regime_start
  // and the interval's own formulas give them).
  StormState begin;
  // The state where the interval's phase and surface water began: its
  // cum_runoff while the runoff is constant, a depth the front had reached.
  StormState regime_start;
  double end;   // s
  double rain;  // m/s
  Phase phase;
  SurfaceWater water;
  // Ponded: the clock of the ponded solution, T(z) = (t - clock_start) +
  // clock_shift (the documented tp and to of this ponding).
  double clock_start = 0.0;
  double clock_shift = 0.0;
  double clock_depth = 0.0;  // m, the front depth at clock_start
  double rate = 0.0;         // m/s, the saturated phase's infiltration rate
  // Counts the changes of phase and ponding before it: intervals of one
  // regime share one solution (one ponded clock, or F = cum_rain -
  // cum_runoff), along which the front only deepens.
  std::size_t regime = 0;
  // A requested time at `end` belongs here, not to the next interval (the
  // surface ponds just after it).
  bool holds_end = false;
  // Ponded, ending when the front reaches zsat at `end` (tw).
  bool ends_at_zsat = false;
};

// The balance while the surface water fills below the depression storage
// D: the storage follows from the rain, F and the (constant) runoff, and F
// gives way where a search's last digits would take more water than fell
// (or leave more than D), so that the storage stays in [0, D] and the
// balance closes to a rounding.
struct FillingBalance {
  double F;
  double storage;
};
inline FillingBalance filling_balance(double rain, double F, double runoff, double D) {
  const double storage = (rain - F) - runoff;
  if (storage < 0.0) return {rain - runoff, 0.0};
  if (storage > D) return {(rain - runoff) - D, D};
  return {F, storage};
}

// Whether infiltrated water F leaves the front at z0, which holds F0: F at
// most F0, or (F0 and F(z0) rounded apart, as after a ponding's end) so
// little more that the front would move less than a picometre, far below
// the searches' accuracy, where a search from z0 would find no bracket.
inline bool front_unmoved(const FrontModel& front, double F, double F0, double z0) {
  constexpr double least_move = 1e-12;  // m
  return F <= F0 || (F - F0) < least_move * front.water_deficit(z0) || front.infiltration(z0) >= F;
}

// The same while the storage is full: the runoff follows, never below
// `runoff_floor` (the runoff already run off), F giving way where it would.
struct FullBalance {
  double F;
  double runoff;
};
inline FullBalance full_balance(double rain, double F, double runoff_floor, double D) {
  const double runoff = (rain - F) - D;
  if (runoff < runoff_floor) return {(rain - runoff_floor) - D, runoff_floor};
  return {F, runoff};
}

// A row at an event: the state, and the rates of the interval that starts
// there (the last one's for the run's end).
struct EventRow {
  StormEvent event;
  StormState state;
  Phase phase = Phase::rain_limited;
  double rain = 0.0;    // m/s
  double f = 0.0;       // m/s
  double runoff = 0.0;  // m/s
};

struct StormCourse {
  // In time order: those that hold a requested time (within the margin
  // before tw of the one after), which the requested rows are taken from.
  std::vector<StormInterval> intervals;
  std::vector<EventRow> events;
  std::vector<PondingInterval> ponding;
  double tw = std::numeric_limits<double>::quiet_NaN();
  StormState last;  // at the run's end
};

struct CourseSettings {
  std::span<const double> output_times;  // s, ascending
  double depression_storage;             // m
  double end;                            // s
  double saturated_rate;                 // m/s, the saturated phase's capacity by its rule
  bool rows_at_steps;
};

// The course of the storm on the front's model (whose zsat is positive),
// or why one of its searches stopped.
SearchResult<StormCourse> storm_course(const FrontModel& front, const Storm& storm,
                                       const CourseSettings& settings);

// The course when the saturated zone reaches the surface: the saturated
// phase from the start.
StormCourse saturated_course(const Storm& storm, const CourseSettings& settings);

}  // namespace kolvat
