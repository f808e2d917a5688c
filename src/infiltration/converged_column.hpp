#pragma once
// The converged solution of a column: the milestones and rows of the
// model's equations solved on a front path (front_path.hpp) to a relative
// tolerance, each with an error estimate.
//
// The column is solved on two paths: the reported one, with panels 2000
// times finer than the tolerance, and a check, with panels 20 times finer
// and a different first partition. The estimate of every value is its
// relative difference between the two, plus 16 roundings: while the series
// converge, the check's error exceeds the reported one's by far, so the
// difference bounds the reported error. A milestone, F or f whose estimate
// exceeds the tolerance is a failure, never a coarser answer; a row's depth
// keeps its estimate where the depth is ill-conditioned (a rain-limited
// front within rounding of zsat at a time within rounding of tw).

#include <initializer_list>
#include <utility>
#include <variant>

#include "infiltration/front_path.hpp"
#include "infiltration/milestones.hpp"
#include "infiltration/search_stop.hpp"
#include "infiltration/soil_column.hpp"

namespace kolvat {

// The paths a converged solution is computed on at `tolerance`: the
// reported one and its check.
PathOptions reported_path_options(double tolerance);
PathOptions check_path_options(double tolerance);

// The relative error estimate of values from their (reported, check)
// pairs: the largest relative difference, plus 16 roundings.
double relative_error_estimate(std::initializer_list<std::pair<double, double>> values);

// The failure of a value whose estimate exceeds the tolerance.
UnsolvedEquations above_tolerance(const char* what, double error, double tolerance);

enum class Phase : char;
struct RowSolution;

class ConvergedColumn {
 public:
  // The column under `rain` (m/s), in a case whose saturated zone lies below
  // the surface (ponded from the start, ponding during the rain, never
  // ponding), at `tolerance`.
  static std::variant<ConvergedColumn, UnsolvedEquations> solve(const SoilColumn& column,
                                                                double rain, PondingCase case_,
                                                                double tolerance);

  const Milestones& milestones() const { return reported_.milestones; }
  double milestone_error() const { return milestone_error_; }  // relative
  const FrontPath& path() const { return reported_.path; }

  // The row at time t (s) in `phase`, the saturated phase's rate being
  // `saturated_rate` (m/s); its error estimate in the row, or a failure when
  // that estimate exceeds the tolerance.
  SearchResult<RowSolution> row_at(double t, Phase phase, double saturated_rate) const;

 private:
  struct Solved {
    FrontPath path;
    Milestones milestones;
  };
  ConvergedColumn(Solved reported, Solved check, double rain, double tolerance);

  Solved reported_;
  Solved check_;
  double rain_;
  double tolerance_;
  double milestone_error_ = 0.0;
};

}  // namespace kolvat
