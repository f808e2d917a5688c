#include "run/solution_rows.hpp"

#include "infiltration/front_search.hpp"
#include "run/bracket_handler.hpp"

namespace kolvat {

namespace {

constexpr double steps_to_tw = 200.0;
constexpr int table_rows = 200 + 10;         // the steps up to tw, and 10 past it
constexpr double min_time_step = 0.001;      // s
constexpr double before_tw_margin = -1e-05;  // s: t - tw at most this is before tw
constexpr double saturated_rate_factor = 0.02;

// The solution at one time. Its front depth is where the next row's search
// starts, and the estimate a bracket report of that search shows.
struct RowSolution {
  Phase phase;
  double F;  // m
  double f;  // m/s
  double z;  // m
};

class RowSolver {
 public:
  RowSolver(const RowInputs& inputs, RunReceiver& receiver)
      : in_(inputs), m_(inputs.milestones), receiver_(receiver) {}

  // The row at time t; zlo is the front depth of the row before it (0
  // before the first). Nothing when its search ends the run (see outcome()).
  std::optional<RowSolution> solve(double t, double zlo) {
    switch (phase_at(t)) {
      case Phase::rain_limited:
        return rain_limited(t, zlo);
      case Phase::ponded:
        return ponded(t, zlo);
      case Phase::saturated:
        return saturated(t);
    }
    return std::nullopt;
  }

  RunOutcome outcome() const { return outcome_; }

 private:
  Phase phase_at(double t) const {
    const double ksat = in_.model.column().ksat();
    const double rain = in_.rain;
    if (m_.tp >= t || (ksat >= rain && rain != 0.0 && m_.tw > t)) return Phase::rain_limited;
    if (t - m_.tw <= before_tw_margin) return Phase::ponded;
    return Phase::saturated;
  }

  // All rain infiltrates; the front depth follows from F.
  std::optional<RowSolution> rain_limited(double t, double zlo) {
    const double cumf = t * in_.rain;
    const auto search =
        search_front_for_infiltration(in_.model, cumf, zlo, ask_receiver(receiver_, zlo));
    if (ends_run(search)) return std::nullopt;
    return RowSolution{Phase::rain_limited, cumf, in_.rain, search.root};
  }

  // The ponded solution with its clock shifted; f is the capacity at the
  // search's last evaluation.
  std::optional<RowSolution> ponded(double t, double zlo) {
    const double shifted_time = (t - m_.tp) + m_.to;
    const auto search =
        search_front_after_ponding(in_.model, shifted_time, zlo, ask_receiver(receiver_, zlo));
    if (ends_run(search)) return std::nullopt;
    const double z = search.root;
    const SoilColumn& column = in_.model.column();
    const double wtd = column.wtd();
    const double wetted_water = column.theta_integral(wtd - z, wtd);
    return RowSolution{Phase::ponded, column.ths() * z - wetted_water, search.last.finf, z};
  }

  // The rate chosen by the saturated-rate rule once the front has reached
  // zsat, capped by the rain.
  double saturated_rate() const {
    const SoilColumn& column = in_.model.column();
    const double ksat = column.ksat();
    const double q = ksat / in_.saturated_rate.divisor;
    double f = 0.0;
    switch (in_.saturated_rate.rule) {
      case SaturatedRate::Rule::water_table_depth:
        f = (column.wtd() * saturated_rate_factor) * q;
        break;
      case SaturatedRate::Rule::saturated_conductivity:
        f = ksat;
        break;
      case SaturatedRate::Rule::fixed_fraction:
        f = saturated_rate_factor * q;
        break;
    }
    if (in_.rain > 0.0) f = f < in_.rain ? f : in_.rain;
    return f;
  }

  RowSolution saturated(double t) const {
    const double f = saturated_rate();
    const double zsat = m_.zsat;
    return {Phase::saturated, (t - m_.tw) * f + m_.cumfw, f, zsat};
  }

  template <class Search>
  bool ends_run(const Search& search) {
    if (auto end = search_ends_run(search, receiver_)) {
      outcome_ = *end;
      return true;
    }
    return false;
  }

  const RowInputs& in_;
  const Milestones& m_;
  RunReceiver& receiver_;
  RunOutcome outcome_{RunStatus::ok, 0};
};

double table_time_step(double tw) {
  const double dt = tw / steps_to_tw;
  if (tw == 0.0 || dt < min_time_step) return min_time_step;
  return dt;
}

}  // namespace

RunOutcome solve_solution_rows(const RowInputs& inputs, std::optional<double> setim,
                               RunReceiver& receiver) {
  receiver.table_begins();
  RowSolver solver(inputs, receiver);
  const double dt = table_time_step(inputs.milestones.tw);
  const int rows = setim ? 1 : table_rows;
  double t = setim ? *setim : dt;
  double z = 0.0;
  for (int row = 1; row <= rows; ++row) {
    const std::optional<RowSolution> solution = solver.solve(t, z);
    if (!solution) return solver.outcome();
    z = solution->z;
    receiver.row({row, solution->phase, t, solution->F, solution->f, solution->z});
    t = t + dt;
  }
  return {RunStatus::ok, 0};
}

}  // namespace kolvat
