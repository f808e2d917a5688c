#include "infiltration/storm_rows.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace kolvat {

namespace {

bool has_length(const StormInterval& interval) {
  return interval.end > interval.begin.t;
}

double runoff_rate(const StormInterval& interval, double f) {
  return interval.water == SurfaceWater::full ? std::max(0.0, interval.rain - f) : 0.0;
}

StormRow event_row(const EventRow& event) {
  const StormState& s = event.state;
  return {s.t,       event.event,  event.phase, event.rain, event.f, s.F,
          s.storage, event.runoff, s.runoff,    s.rain,     s.z};
}

// Finds, for ascending times, the interval that holds each: the one it lies
// inside, or at a boundary the later one, unless the earlier holds its end
// (the surface ponds just after it), or a ponded interval's end within the
// margin of the saturated phase (phase_at's rule before tw).
class IntervalCursor {
 public:
  explicit IntervalCursor(const StormCourse& course) : course_(course) { skip_empty(); }

  std::size_t at(double t, double zsat, double cumfw) {
    const auto& intervals = course_.intervals;
    while (next_ < intervals.size()) {
      const StormInterval& here = intervals[current_];
      if (here.end > t || (here.end == t && here.holds_end)) break;
      advance();
    }
    const StormInterval& here = intervals[current_];
    if (here.ends_at_zsat && next_ < intervals.size()) {
      const Milestones m{here.clock_start, here.clock_shift, zsat, here.end, cumfw};
      if (phase_at(t, m, false) == Phase::saturated) return next_;
    }
    return current_;
  }

 private:
  void skip_empty() {
    const auto& intervals = course_.intervals;
    while (current_ + 1 < intervals.size() && !has_length(intervals[current_])) ++current_;
    next_ = current_ + 1;
    while (next_ < intervals.size() && !has_length(intervals[next_])) ++next_;
  }
  void advance() {
    current_ = next_;
    skip_empty();
  }

  const StormCourse& course_;
  std::size_t current_ = 0;
  std::size_t next_ = 0;
};

class RequestedRows {
 public:
  RequestedRows(const StormCourse& course, const FrontModel* front, double depression_storage)
      : course_(course), front_(front), D_(depression_storage), cursor_(course) {}

  SearchResult<StormRow> at(double t);

 private:
  // Where the search starts: the row before's depth within one regime (the
  // front deepens along its solution); across regimes no deeper than the
  // depth where the interval's own solution starts.
  RowStart start_in(const StormInterval& g, double safe_depth) const {
    if (g.regime == chain_regime_ || !(chain_.depth > safe_depth)) return chain_;
    return {safe_depth};
  }

  const StormCourse& course_;
  const FrontModel* front_;
  double D_;
  IntervalCursor cursor_;
  RowStart chain_;
  double chain_F_ = 0.0;  // F of the row before
  StormRow last_{};  // the row before, when has_last_
  bool has_last_ = false;
  std::size_t chain_regime_ = std::numeric_limits<std::size_t>::max();
};

SearchResult<StormRow> RequestedRows::at(double t) {
  // A time asked for twice gets the same row: a search from the front just
  // found, at the same time, may find no bracket.
  if (has_last_ && last_.t == t) return last_;
  const double zsat = front_ ? front_->zsat() : 0.0;
  const double cumfw = front_ ? front_->infiltration_at_zsat() : 0.0;
  const std::size_t k = cursor_.at(t, zsat, cumfw);
  const StormInterval& g = course_.intervals[k];
  const StormState& b = g.begin;
  const StormState& regime = g.regime_start;
  const double C = b.rain + g.rain * (t - b.t);
  StormRow row{t,   StormEvent::requested, g.phase, g.rain,  0.0, 0.0, 0.0,
               0.0, regime.runoff,         C,       regime.z};
  RowStart next;
  switch (g.phase) {
    case Phase::rain_limited: {
      row.F = C - regime.runoff;
      row.f = g.rain;
      if (g.regime == chain_regime_ && row.F == chain_F_) {
        row.z = chain_.depth;  // a dry spell: the front stays where it is
      } else if (!front_unmoved(*front_, row.F, regime.F, regime.z)) {
        // The row before's depth may lie past this row's front by the
        // search's accuracy where F barely grew: the search then starts at
        // the regime's own depth, which holds less water.
        RowStart start = start_in(g, regime.z);
        if (start.depth > regime.z && front_->infiltration(start.depth) > row.F) {
          start = {regime.z};
        }
        const SearchResult<double> z = front_->depth_for_infiltration(row.F, start);
        if (z.stopped()) return z.stop();
        row.z = z.value();
      }
      next = {row.z};
      break;
    }
    case Phase::ponded: {
      const double shifted = (t - g.clock_start) + g.clock_shift;
      const SearchResult<PondedPoint> point =
          front_->ponded_front(shifted, start_in(g, g.clock_depth));
      if (point.stopped()) return point.stop();
      row.F = point.value().F;
      row.f = point.value().f;
      row.z = point.value().z;
      next = {row.z, point.value().ponded_time_bound};
      break;
    }
    case Phase::saturated:
      row.F = (t - b.t) * g.rate + b.F;
      row.f = g.rate;
      next = {row.z};
      break;
  }
  switch (g.water) {
    case SurfaceWater::none:
      break;
    case SurfaceWater::filling: {
      const FillingBalance balance = filling_balance(C, row.F, regime.runoff, D_);
      row.F = balance.F;
      row.storage = balance.storage;
      break;
    }
    case SurfaceWater::full: {
      // The runoff never below the regime's start, but for a time just
      // before tw taken from the saturated phase that starts there.
      const double floor = t >= regime.t ? regime.runoff : -std::numeric_limits<double>::infinity();
      const FullBalance balance = full_balance(C, row.F, floor, D_);
      row.F = balance.F;
      row.cum_runoff = balance.runoff;
      row.storage = D_;
      row.runoff = runoff_rate(g, row.f);
      break;
    }
  }
  chain_ = next;
  chain_F_ = row.F;
  chain_regime_ = g.regime;
  last_ = row;
  has_last_ = true;
  return row;
}

}  // namespace

SearchResult<std::vector<StormRow>> storm_rows(const StormCourse& course, const FrontModel* front,
                                               std::span<const double> times,
                                               double depression_storage) {
  std::vector<StormRow> rows;
  rows.reserve(course.events.size() + times.size());
  RequestedRows requested(course, front, depression_storage);
  std::size_t next_time = 0;
  for (const EventRow& event : course.events) {
    // A requested time comes after the events before or at it, but before
    // the run's end.
    while (next_time < times.size() &&
           (times[next_time] < event.state.t ||
            (event.event == StormEvent::end && times[next_time] <= event.state.t))) {
      SearchResult<StormRow> row = requested.at(times[next_time++]);
      if (row.stopped()) return row.stop();
      rows.push_back(row.value());
    }
    rows.push_back(event_row(event));
  }
  return rows;
}

}  // namespace kolvat
