#include "infiltration/storm_course.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "infiltration/milestones.hpp"
#include "numerics/bracketed_newton.hpp"

namespace kolvat {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// Events at one time that change the state without time passing: a few
// follow one another (a step, a ponding that starts or ends at once); more
// than this and the storm's logic has gone round in a circle.
constexpr int max_events_at_one_time = 16;
// s: more than the margin before tw within which a time is taken from the
// saturated phase (phase_at).
constexpr double requested_margin = 1e-4;

using Stop = std::optional<SearchStop>;

class Course {
 public:
  Course(const FrontModel* front, const Storm& storm, const CourseSettings& settings)
      : front_(front), steps_(storm.steps()), settings_(settings) {}

  SearchResult<StormCourse> run(bool saturated_from_start);

 private:
  double rain_now() const { return step_ < 0 ? 0.0 : steps_[static_cast<std::size_t>(step_)].rain; }
  double next_step_start() const {
    const auto next = static_cast<std::size_t>(step_ + 1);
    return next < steps_.size() ? steps_[next].start : infinity;
  }
  Stop take_steps_begun();
  // The state's F, z, storage and runoff at its time, where a step left them
  // to the interval's formulas.
  Stop materialize();
  void mark_regime_start() { regime_start_ = state_; }

  Stop rain_limited(double rain, double until);
  Stop ponded(double rain, double until);
  void saturated(double rain, double until);

  // The surface water S along the ponded clock as a function of the front
  // depth z, from the current state, and the depth where S reaches
  // `target` in [lo, hi], S moving towards it there.
  double time_at_depth(double z) const;
  double storage_at_depth(double rain, double z) const;
  double depth_of_storage(double rain, double target, double lo, double hi, bool falling) const;

  void emit(StormEvent event);
  void give_rates(const StormInterval& interval);
  // How an interval ends, where a requested time at or just before its end
  // belongs to it or to the next.
  enum class IntervalEnd { other, ponding, ponded_at_zsat };
  void push_interval(double end, double rain, double rate = 0.0,
                     IntervalEnd how = IntervalEnd::other);
  void start_ponding(double shift);
  // `found`: the storage's end was found by a search inside the interval.
  void end_ponding(bool found);
  // The front at zsat at t, the cumulative rain there `cum_rain`.
  void reach_zsat(double t, double cum_rain);
  // The quantity of the balance that follows from the others.
  void settle();

  const FrontModel* front_;
  const std::vector<RainStep>& steps_;
  CourseSettings settings_;
  StormCourse course_;
  StormState state_;
  StormState regime_start_;
  std::optional<StormInterval> last_interval_;
  std::size_t rated_events_ = 0;  // the events before have their rates
  std::size_t next_time_ = 0;     // the first requested time not yet behind
  bool settled_ = true;           // F, z, storage and runoff of state_ hold
  // The capacity at a depth the front has reached: at least the capacity now.
  double known_capacity_ = infinity;
  double known_capacity_depth_ = -1.0;
  Phase phase_ = Phase::rain_limited;
  SurfaceWater water_ = SurfaceWater::none;
  double clock_start_ = 0.0;
  double clock_shift_ = 0.0;
  double clock_depth_ = 0.0;
  std::size_t regime_ = 0;
  long step_ = -1;
  double ponding_started_at_ = -infinity;
  double ponding_ended_at_ = -infinity;
};

void Course::emit(StormEvent event) {
  course_.events.push_back({event, state_});
}

// The rates of an interval at its start, for the events that start it.
void Course::give_rates(const StormInterval& interval) {
  for (; rated_events_ < course_.events.size(); ++rated_events_) {
    EventRow& row = course_.events[rated_events_];
    row.phase = interval.phase;
    row.rain = interval.rain;
    row.f = interval.rain;
    if (interval.phase == Phase::ponded) row.f = front_->capacity(row.state.z);
    if (interval.phase == Phase::saturated) row.f = interval.rate;
    row.runoff = interval.water == SurfaceWater::full ? std::max(0.0, interval.rain - row.f) : 0.0;
  }
}

// An interval is kept when a requested time may lie in it: from the margin
// before its start, where a time before tw is taken from the saturated
// phase, to its end. A step's interval without one costs no memory.
void Course::push_interval(double end, double rain, double rate, IntervalEnd how) {
  StormInterval interval{state_, regime_start_, end, rain, phase_, water_};
  interval.clock_start = clock_start_;
  interval.clock_shift = clock_shift_;
  interval.clock_depth = clock_depth_;
  interval.rate = rate;
  interval.regime = regime_;
  interval.holds_end = how == IntervalEnd::ponding;
  interval.ends_at_zsat = how == IntervalEnd::ponded_at_zsat;
  if (end > state_.t) give_rates(interval);
  const std::span<const double> times = settings_.output_times;
  while (next_time_ < times.size() && times[next_time_] < state_.t - requested_margin) {
    ++next_time_;
  }
  if (next_time_ < times.size() && times[next_time_] <= end) {
    course_.intervals.push_back(interval);
  }
  last_interval_ = interval;
}

void Course::settle() {
  const double D = settings_.depression_storage;
  switch (water_) {
    case SurfaceWater::none:
      state_.storage = 0.0;
      break;
    case SurfaceWater::filling: {
      const FillingBalance b = filling_balance(state_.rain, state_.F, state_.runoff, D);
      state_.F = b.F;
      state_.storage = b.storage;
      break;
    }
    case SurfaceWater::full: {
      const FullBalance b = full_balance(state_.rain, state_.F, state_.runoff, D);
      state_.F = b.F;
      state_.runoff = b.runoff;
      state_.storage = D;
      break;
    }
  }
}

Stop Course::take_steps_begun() {
  while (next_step_start() <= state_.t) {
    ++step_;
    // The first step at 0 begins with the run: its row is the start's.
    if (state_.t > 0.0 && settings_.rows_at_steps) {
      if (Stop stop = materialize()) return stop;
      emit(StormEvent::step);
    }
  }
  return std::nullopt;
}

Stop Course::materialize() {
  if (settled_) return std::nullopt;
  if (phase_ == Phase::rain_limited) {
    // F = cum_rain - cum_runoff holds. Each search starts at the regime's
    // start, so a state does not depend on which states were searched
    // before it (rows at steps or not, the same run).
    if (front_unmoved(*front_, state_.F, regime_start_.F, regime_start_.z)) {
      state_.z = regime_start_.z;
    } else {
      const SearchResult<double> z = front_->depth_for_infiltration(state_.F, {regime_start_.z});
      if (z.stopped()) return z.stop();
      state_.z = z.value();
    }
  } else {
    const SearchResult<PondedPoint> point =
        front_->ponded_front((state_.t - clock_start_) + clock_shift_, {regime_start_.z});
    if (point.stopped()) return point.stop();
    state_.z = point.value().z;
    state_.F = point.value().F;
    settle();
  }
  settled_ = true;
  return std::nullopt;
}

void Course::start_ponding(double shift) {
  ++regime_;
  if (phase_ != Phase::saturated) {
    phase_ = Phase::ponded;
    clock_start_ = state_.t;
    clock_shift_ = shift;
    clock_depth_ = state_.z;
  }
  water_ = settings_.depression_storage > 0.0 ? SurfaceWater::filling : SurfaceWater::full;
  state_.storage = 0.0;
  ponding_started_at_ = state_.t;
  mark_regime_start();
  course_.ponding.push_back({state_.t, std::numeric_limits<double>::quiet_NaN(), state_.F,
                             std::numeric_limits<double>::quiet_NaN(), state_.runoff,
                             phase_ == Phase::ponded ? shift : 0.0});
  emit(StormEvent::ponding_start);
}

void Course::end_ponding(bool found) {
  ++regime_;
  if (phase_ == Phase::ponded) phase_ = Phase::rain_limited;
  water_ = SurfaceWater::none;
  state_.storage = 0.0;
  // The surface water is gone. Where a search found the storage's end, F
  // is the rain less the runoff, as the rain-limited regime that follows
  // has it, not F at the depth found, which leaves that search's residual
  // out of the balance. Where the storage was already 0 (the rain fell
  // below the capacity at a step), F stays as the state has it: the rain
  // less the runoff differs from it by their rounding only, and could put
  // F below the row before.
  if (found) state_.F = state_.rain - state_.runoff;
  ponding_ended_at_ = state_.t;
  mark_regime_start();
  PondingInterval& interval = course_.ponding.back();
  interval.end = state_.t;
  interval.F_end = state_.F;
  interval.runoff = state_.runoff - interval.runoff;
  emit(StormEvent::ponding_end);
}

void Course::reach_zsat(double t, double cum_rain) {
  ++regime_;
  state_.rain = cum_rain;
  state_.t = t;
  state_.z = front_->zsat();
  state_.F = front_->infiltration_at_zsat();
  settled_ = true;
  phase_ = Phase::saturated;
  course_.tw = t;
  settle();
  mark_regime_start();
  emit(StormEvent::front_at_zsat);
}

// All the rain infiltrates, F = cum_rain - cum_runoff, until the capacity
// falls to the rain (at the depth of the ponding equation), the front
// reaches zsat, or the step ends.
Stop Course::rain_limited(double rain, double until) {
  const double t = state_.t;
  const double F = state_.F;
  double tp = infinity;
  double zp = 0.0;
  double Fp = 0.0;
  if (rain > front_->ksat() && t != ponding_ended_at_) {
    const SearchResult<double> depth = front_->ponding_depth(rain);
    if (depth.stopped()) return depth.stop();
    zp = depth.value();
    if (zp < front_->zsat()) {
      Fp = front_->infiltration(zp);
      const double candidate = (Fp - F) / rain;
      if (candidate < min_time_to_ponding) {
        if (Stop stop = materialize()) return stop;
        // At the surface the shift is 0 by definition, as a constant rain
        // that ponds at once has it.
        start_ponding(state_.z == 0.0 ? 0.0 : front_->ponded_time(state_.z));
        return std::nullopt;
      }
      tp = t + candidate;
    }
  }
  const double tw = rain > 0.0 ? t + (front_->infiltration_at_zsat() - F) / rain : infinity;
  if (tp < until && tp <= tw) {
    push_interval(tp, rain, 0.0, IntervalEnd::ponding);
    state_.rain = state_.rain + rain * (tp - t);
    state_.t = tp;
    state_.z = zp;
    // All the rain has infiltrated: F is the rain less the runoff, not F(zp),
    // which differs from it by the rounding of tp (large late in a storm).
    state_.F = state_.rain - state_.runoff;
    settled_ = true;
    start_ponding(front_->ponded_time(zp));
    return std::nullopt;
  }
  if (tw <= until) {
    push_interval(tw, rain);
    // All the rain to tw has infiltrated: the rain to it is the water taken
    // in, which rain (tw - t) misses by the rounding of tw (large late in a
    // storm); the saturated phase starts from F = cumfw.
    reach_zsat(tw, state_.rain + (front_->infiltration_at_zsat() - F));
    return std::nullopt;
  }
  push_interval(until, rain);
  state_.rain = state_.rain + rain * (until - t);
  state_.t = until;
  // F follows the rain less the runoff, and stays where it is while that is
  // behind it by the rounding a ponding's end left (a dry step).
  const double F_end = state_.rain - state_.runoff;
  if (F_end > F) {
    settled_ = false;  // the depth is searched where it is needed
    state_.F = F_end;
  }
  return std::nullopt;
}

double Course::time_at_depth(double z) const {
  return (front_->ponded_time(z) - clock_shift_) + clock_start_;
}

double Course::storage_at_depth(double rain, double z) const {
  return (state_.storage + rain * (time_at_depth(z) - state_.t)) -
         (front_->infiltration(z) - state_.F);
}

// dS/dz = rain dT/dz - dF/dz = dF/dz (rain / fc - 1).
double Course::depth_of_storage(double rain, double target, double lo, double hi,
                                bool falling) const {
  const double sign = falling ? -1.0 : 1.0;
  return bracketed_newton(
      [&](double z) {
        const double slope = front_->water_deficit(z) * (rain / front_->capacity(z) - 1.0);
        return ValueAndSlope{sign * (storage_at_depth(rain, z) - target), sign * slope};
      },
      lo, hi, 0.5 * (lo + hi));
}

// Infiltration at capacity on the ponded solution's clock; the surface
// water fills, runs off or drains by the rain against the capacity.
Stop Course::ponded(double rain, double until) {
  const double t = state_.t;
  const bool just_ponded = t == ponding_started_at_;
  if (settled_ && known_capacity_depth_ != state_.z) {
    known_capacity_ = front_->capacity(state_.z);
    known_capacity_depth_ = state_.z;
  }
  bool draining = false;
  // The capacity only falls: a rain at least the capacity known at an
  // earlier depth keeps the surface ponded without a search.
  if (!just_ponded && rain < known_capacity_) {
    if (Stop stop = materialize()) return stop;
    known_capacity_ = front_->capacity(state_.z);
    known_capacity_depth_ = state_.z;
    draining = rain < known_capacity_;
  }
  if (water_ == SurfaceWater::filling) {
    if (Stop stop = materialize()) return stop;
  }
  if (draining && state_.storage == 0.0) {
    end_ponding(false);
    return std::nullopt;
  }
  if (draining && water_ == SurfaceWater::full) {
    water_ = SurfaceWater::filling;
    mark_regime_start();
  }
  const double tw = (clock_start_ - clock_shift_) + front_->ponded_time_to_zsat();
  const bool reaches_zsat = tw <= until;
  PondedPoint at_end{front_->zsat(), front_->infiltration_at_zsat(), 0.0};
  if (!reaches_zsat && water_ == SurfaceWater::filling) {
    const SearchResult<PondedPoint> point =
        front_->ponded_front((until - clock_start_) + clock_shift_, {state_.z});
    if (point.stopped()) return point.stop();
    at_end = point.value();
  }
  // A storage event inside the interval: the depth where it happens.
  std::optional<std::pair<double, StormEvent>> event;
  if (water_ == SurfaceWater::filling) {
    const double D = settings_.depression_storage;
    double rising_from = state_.z;
    if (draining) {
      double turn = at_end.z;
      if (rain > front_->ksat()) {
        const SearchResult<double> depth = front_->ponding_depth(rain);
        if (depth.stopped()) return depth.stop();
        turn = std::clamp(depth.value(), state_.z, turn);
      }
      rising_from = turn;
      if (storage_at_depth(rain, turn) <= 0.0) {
        event = {depth_of_storage(rain, 0.0, state_.z, turn, true), StormEvent::ponding_end};
      }
    }
    if (!event && rising_from < at_end.z && storage_at_depth(rain, at_end.z) >= D) {
      event = {depth_of_storage(rain, D, rising_from, at_end.z, false), StormEvent::storage_full};
    }
  }
  if (event) {
    const double z = event->first;
    const double te = std::clamp(time_at_depth(z), t, reaches_zsat ? tw : until);
    push_interval(te, rain);
    state_.rain = state_.rain + rain * (te - t);
    state_.t = te;
    state_.z = z;
    state_.F = front_->infiltration(z);
    settled_ = true;
    if (event->second == StormEvent::ponding_end) {
      end_ponding(true);
    } else {
      water_ = SurfaceWater::full;
      settle();
      mark_regime_start();
      emit(StormEvent::storage_full);
    }
    return std::nullopt;
  }
  if (reaches_zsat) {
    push_interval(tw, rain, 0.0, IntervalEnd::ponded_at_zsat);
    reach_zsat(tw, state_.rain + rain * (tw - t));
    return std::nullopt;
  }
  push_interval(until, rain);
  state_.rain = state_.rain + rain * (until - t);
  state_.t = until;
  if (water_ == SurfaceWater::full) {
    settled_ = false;  // the front's depth is searched where it is needed
    return std::nullopt;
  }
  state_.z = at_end.z;
  state_.F = at_end.F;
  settle();
  return std::nullopt;
}

// The front at zsat takes water at the rule's rate q: the rain whole while
// it is at most q and nothing is stored, q while the surface is ponded.
void Course::saturated(double rain, double until) {
  const double t = state_.t;
  const double q = settings_.saturated_rate;
  const double D = settings_.depression_storage;
  if (water_ == SurfaceWater::none && rain > q && t != ponding_ended_at_) {
    start_ponding(0.0);
    return;
  }
  if (water_ != SurfaceWater::none && state_.storage == 0.0 && rain <= q &&
      t != ponding_started_at_) {
    end_ponding(false);
    return;
  }
  if (water_ == SurfaceWater::full && rain < q) {
    water_ = SurfaceWater::filling;
    mark_regime_start();
  }
  const double f = water_ == SurfaceWater::none ? rain : q;
  double te = until;
  std::optional<StormEvent> event;
  if (water_ == SurfaceWater::filling && rain != q) {
    const double when =
        rain < q ? t + state_.storage / (q - rain) : t + (D - state_.storage) / (rain - q);
    if (when <= until) {
      te = std::max(when, t);
      event = rain < q ? StormEvent::ponding_end : StormEvent::storage_full;
    }
  }
  push_interval(te, rain, f);
  state_.rain = state_.rain + rain * (te - t);
  state_.F = (te - t) * f + state_.F;
  state_.t = te;
  if (event == StormEvent::ponding_end) {
    end_ponding(true);
  } else if (event == StormEvent::storage_full) {
    water_ = SurfaceWater::full;
    settle();
    mark_regime_start();
    emit(StormEvent::storage_full);
  } else {
    settle();
  }
}

SearchResult<StormCourse> Course::run(bool saturated_from_start) {
  mark_regime_start();
  emit(StormEvent::start);
  if (saturated_from_start) {
    phase_ = Phase::saturated;
    course_.tw = 0.0;
    emit(StormEvent::front_at_zsat);
  }
  const double end = settings_.end;
  double last_time = -infinity;
  int events_at_time = 0;
  while (true) {
    if (Stop stop = take_steps_begun()) return *stop;
    if (state_.t >= end) break;
    events_at_time = state_.t == last_time ? events_at_time + 1 : 0;
    last_time = state_.t;
    if (events_at_time > max_events_at_one_time) {
      return SearchStop{UnsolvedEquations{"the storm's events do not advance past the time " +
                                          std::to_string(state_.t) + " s"}};
    }
    const double rain = rain_now();
    const double until = std::min(next_step_start(), end);
    Stop stop;
    switch (phase_) {
      case Phase::rain_limited:
        stop = rain_limited(rain, until);
        break;
      case Phase::ponded:
        stop = ponded(rain, until);
        break;
      case Phase::saturated:
        saturated(rain, until);
        break;
    }
    if (stop) return *stop;
  }
  if (Stop stop = materialize()) return *stop;
  if (!last_interval_) push_interval(state_.t, rain_now());
  if (course_.intervals.empty()) course_.intervals.push_back(*last_interval_);
  if (water_ != SurfaceWater::none) {
    PondingInterval& open = course_.ponding.back();
    open.F_end = state_.F;
    open.runoff = state_.runoff - open.runoff;
  }
  emit(StormEvent::end);
  give_rates(*last_interval_);
  course_.last = state_;
  return std::move(course_);
}

}  // namespace

SearchResult<StormCourse> storm_course(const FrontModel& front, const Storm& storm,
                                       const CourseSettings& settings) {
  return Course(&front, storm, settings).run(false);
}

StormCourse saturated_course(const Storm& storm, const CourseSettings& settings) {
  SearchResult<StormCourse> course = Course(nullptr, storm, settings).run(true);
  return std::move(course.value());
}

}  // namespace kolvat
