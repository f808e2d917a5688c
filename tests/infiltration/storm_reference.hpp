#pragma once
// An independent integration of a storm, for the tests: small time steps of
// dF/dt = min(rain, capacity(F)) with the surface water's rule (water held
// on the surface infiltrates at capacity, what exceeds the depression
// storage runs off), by the midpoint rule. It shares nothing with the
// storm's logic: the capacity comes from the front path (capacity of the
// depth holding F) and, once F reaches the water held down to zsat, the
// saturated phase's rate. Its error is of the order of its step at each
// switch between rain and capacity, so a test runs it at two steps and
// takes their difference as its error.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "infiltration/front_path.hpp"
#include "infiltration/storm.hpp"

namespace kolvat::testing {

struct ReferenceState {
  double F = 0.0;
  double storage = 0.0;
  double runoff = 0.0;  // cumulative
};

struct ReferenceRun {
  std::vector<ReferenceState> at_times;  // at each requested time
  std::vector<double> ponding_changes;   // s, each time the surface ponds or dries
};

class ReferenceIntegration {
 public:
  ReferenceIntegration(const FrontPath& path, double saturated_rate, double depression_storage)
      : path_(path),
        saturated_rate_(saturated_rate),
        depression_storage_(depression_storage),
        water_at_zsat_(path.infiltration(path.zsat())) {}

  ReferenceRun run(const Storm& storm, std::span<const double> times, double step) const {
    ReferenceRun result;
    ReferenceState s;
    double t = 0.0;
    bool ponded = false;
    for (const double until : times) {
      while (t < until) {
        const double next_rain_change = next_step_start(storm, t);
        const double h = std::min({step, until - t, next_rain_change - t});
        const double rain = storm.rain_at(t);
        advance(s, rain, h);
        t = t + h;
        const bool now_ponded = s.storage > 0.0 || rain > capacity(s.F);
        if (now_ponded != ponded) result.ponding_changes.push_back(t);
        ponded = now_ponded;
      }
      result.at_times.push_back(s);
    }
    return result;
  }

 private:
  static double next_step_start(const Storm& storm, double t) {
    for (const RainStep& step : storm.steps()) {
      if (step.start > t) return step.start;
    }
    return 1e300;
  }

  double capacity(double F) const {
    if (F >= water_at_zsat_) return saturated_rate_;
    return path_.capacity(path_.depth_for_infiltration(F));
  }

  // The infiltration rate: the capacity while water stands on the surface
  // at the step's start, else the lesser of the rain and the capacity.
  double rate(double F, bool water_on_surface, double rain) const {
    const double c = capacity(F);
    return water_on_surface ? c : std::min(rain, c);
  }

  void advance(ReferenceState& s, double rain, double h) const {
    const bool water_on_surface = s.storage > 0.0;
    const double k1 = rate(s.F, water_on_surface, rain);
    const double k2 = rate(s.F + 0.5 * h * k1, water_on_surface, rain);
    double infiltrated = h * k2;
    if (s.F < water_at_zsat_ && s.F + infiltrated > water_at_zsat_) {
      // The front reaches zsat within the step: the rest of it at the
      // saturated phase's rate, so that the switch costs no step's error.
      const double rest = h * (1.0 - (water_at_zsat_ - s.F) / infiltrated);
      infiltrated = (water_at_zsat_ - s.F) + rest * rate(water_at_zsat_, water_on_surface, rain);
    }
    double storage = s.storage + h * rain - infiltrated;
    if (storage < 0.0) {  // the surface water ran out within the step
      infiltrated = infiltrated + storage;
      storage = 0.0;
    }
    if (storage > depression_storage_) {
      s.runoff = s.runoff + (storage - depression_storage_);
      storage = depression_storage_;
    }
    s.F = s.F + infiltrated;
    s.storage = storage;
  }

  const FrontPath& path_;
  double saturated_rate_;
  double depression_storage_;
  double water_at_zsat_;
};

}  // namespace kolvat::testing
