#pragma once
// The solution of a soil column under a rain: the milestones, the phase at
// a time, the saturated-phase rate, the table's time grid and the row at any
// time. Immutable once solved: runs on many threads can share one, and runs
// that differ only in their times do.

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "infiltration/converged_column.hpp"
#include "infiltration/infiltration_model.hpp"
#include "infiltration/milestones.hpp"
#include "infiltration/numerics_choice.hpp"
#include "infiltration/saturated_rate.hpp"
#include "infiltration/search_stop.hpp"
#include "infiltration/soil_column.hpp"

namespace kolvat {

enum class Phase : char { rain_limited = 'A', ponded = 'B', saturated = 'C' };

// The solution at one time.
struct RowSolution {
  Phase phase;
  double F;  // m, cumulative infiltration
  double f;  // m/s, infiltration rate
  double z;  // m, depth of the wetting front
  // A ponded row's bound on the ponded time computed at z (s), for the next
  // row's search (search_front_after_ponding); NaN where there is none.
  double ponded_time_bound = std::numeric_limits<double>::quiet_NaN();
  // The relative error estimate of F, f and z: 0 under the fixed rule,
  // which has none.
  double error_estimate = 0.0;
};

// Where a row's search starts: the front depth of the row before (0 for
// the first) and that row's ponded_time_bound.
struct RowStart {
  double depth = 0.0;
  double ponded_time_bound = std::numeric_limits<double>::quiet_NaN();
};

// The times (s) of a table: 210 of them, 200 steps up to tw and 10 past it,
// the step tw / 200 (0.001 s at least, and when tw is 0), each time the
// running sum of the steps before it.
std::vector<double> table_times(double tw);

// The rate (m/s) of the saturated phase by its rule, capped by a positive
// rain (0 leaves it uncapped).
double saturated_phase_rate(const SoilColumn& column, double rain, SaturatedRate rate);

// The phase at time t (s): rain-limited up to tp, or up to tw when the rain
// never ponds the surface; ponded up to 1e-5 s before tw; saturated after.
// A NaN in a comparison makes it false.
Phase phase_at(double t, const Milestones& milestones, bool rain_limited_until_tw);

class ColumnSolution {
 public:
  ColumnSolution(MilestoneSolution solution, double rain, SaturatedRate saturated_rate);
  // A converged solution: its milestones, and its rows from `converged`
  // (null for a case whose milestones are exact, all 0 or rows all
  // saturated).
  ColumnSolution(MilestoneSolution solution, double rain, SaturatedRate saturated_rate,
                 std::shared_ptr<const ConvergedColumn> converged);

  PondingCase ponding_case() const { return case_; }
  const Milestones& milestones() const { return milestones_; }
  const InfiltrationModel& model() const { return model_; }
  double rain() const { return rain_; }  // m/s
  Numerics numerics() const { return numerics_; }
  // The relative error estimate of the milestones: nothing under the fixed
  // rule, 0 where a converged run's milestones are exact.
  std::optional<double> milestone_error() const;

  Phase phase_at(double t) const;
  std::vector<double> table_times() const { return kolvat::table_times(milestones_.tw); }

  // The row at time t (s). The search for the front depth starts at the
  // depth (m) of the row before (0 for the first), which a bracket report
  // shows as its incoming estimate.
  SearchResult<RowSolution> row_at(double t, double previous_depth,
                                   const MissingBracketHandler& on_missing_bracket) const;
  // The same from the row before's depth and bound: the same row, with the
  // ponded search's evaluation at its lower end spared where the bound
  // decides its sign.
  SearchResult<RowSolution> row_at(double t, const RowStart& start,
                                   const MissingBracketHandler& on_missing_bracket) const;

 private:
  SearchResult<RowSolution> rain_limited(double t, double previous_depth,
                                         const MissingBracketHandler& on_missing_bracket) const;
  SearchResult<RowSolution> ponded(double t, const RowStart& start,
                                   const MissingBracketHandler& on_missing_bracket) const;
  RowSolution saturated(double t) const;

  PondingCase case_;
  Milestones milestones_;
  InfiltrationModel model_;
  double rain_;
  bool rain_limited_until_tw_;  // 0 < rain <= ksat (ksat >= rain and rain not 0)
  double saturated_phase_rate_;
  Numerics numerics_ = Numerics::fixed;
  std::shared_ptr<const ConvergedColumn> converged_;
};

// Solves the column under `rain` (m/s) by the chosen numerics: its
// milestones, or why the search for the ponding depth stopped (the fixed
// rule) or the equations could not be solved to the tolerance (converged).
SearchResult<ColumnSolution> solve_column(const SoilColumn& column, double rain,
                                          SaturatedRate saturated_rate,
                                          const MissingBracketHandler& on_missing_bracket,
                                          const NumericsOptions& numerics = {});

}  // namespace kolvat
