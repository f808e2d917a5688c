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
  StormState begin;  // the state at its start
  double end;        // s
  double rain;       // m/s
  Phase phase;
  SurfaceWater water;
  // Ponded: the clock of the ponded solution, T(z) = (t - clock_start) +
  // clock_shift (the documented tp and to of this ponding).
  double clock_start = 0.0;
  double clock_shift = 0.0;
  double clock_depth = 0.0;  // m, the front depth at clock_start
  double rate = 0.0;         // m/s, the saturated phase's infiltration rate
  // A requested time at `end` belongs here, not to the next interval (the
  // surface ponds just after it).
  bool holds_end = false;
  // Ponded, ending when the front reaches zsat at `end` (tw).
  bool ends_at_zsat = false;
};

// A row at an event, before its rates: the state, and the interval that
// follows it (the last one for the run's end).
struct EventRow {
  StormEvent event;
  StormState state;
  std::size_t interval;
};

struct StormCourse {
  std::vector<StormInterval> intervals;  // contiguous, from 0 to the run's end
  std::vector<EventRow> events;
  std::vector<PondingInterval> ponding;
  double tw = std::numeric_limits<double>::quiet_NaN();
  StormState last;  // at the run's end
};

struct CourseSettings {
  double depression_storage;  // m
  double end;                 // s
  double saturated_rate;      // m/s, the saturated phase's capacity by its rule
};

// The course of the storm on the front's model (whose zsat is positive),
// or why one of its searches stopped.
SearchResult<StormCourse> storm_course(const FrontModel& front, const Storm& storm,
                                       const CourseSettings& settings);

// The course when the saturated zone reaches the surface: the saturated
// phase from the start.
StormCourse saturated_course(const Storm& storm, const CourseSettings& settings);

}  // namespace kolvat
