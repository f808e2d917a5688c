#pragma once
// What a run reports as it goes: the events a receiver is given, in the
// order of the report, and the outcome of the run.

#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "infiltration/column_solution.hpp"
#include "infiltration/milestones.hpp"
#include "infiltration/search_stop.hpp"
#include "run/input_finding.hpp"
#include "textio/read_error.hpp"
#include "textio/write_error.hpp"

namespace kolvat {

enum class SpecialCase { water_table_at_surface, ponded_from_start };

struct SolutionRow {
  int row;  // 1-based
  Phase phase;
  double time;                  // s
  double F;                     // m, cumulative infiltration
  double f;                     // m/s, infiltration rate
  double z;                     // m, depth of the wetting front
  double error_estimate = 0.0;  // relative, of F, f and z; 0 under the fixed rule
};

enum class RunStatus {
  ok,
  no_bracket,
  not_converged,
  read_error,
  write_error,
  invalid_soil,
  not_solved,  // the converged numerics could not solve the equations to the tolerance
};

// A soil that breaks the rules of the input checks, which the receiver
// chose not to run: the errors found.
struct InvalidSoil {
  std::vector<InputFinding> errors;
};

// How a run ended: complete, or the reason it stopped early: a search whose
// ends did not bracket a root and that the receiver chose to end there, a
// search that did not converge, a read that failed, the receiver's own
// output that failed, or a soil the receiver would not run.
class [[nodiscard]] RunOutcome {
 public:
  // The alternatives are in the order of RunStatus.
  using Cause = std::variant<std::monostate, MissingBracket, NonConvergence, ReadError, WriteError,
                             InvalidSoil, UnsolvedEquations>;

  RunOutcome() = default;
  template <class Reason>
  requires std::constructible_from<Cause, Reason> RunOutcome(Reason reason)
      : cause_(std::move(reason)) {}

  RunStatus status() const { return static_cast<RunStatus>(cause_.index()); }
  bool ok() const { return status() == RunStatus::ok; }
  const Cause& cause() const { return cause_; }

 private:
  Cause cause_;
};

// The alternatives of a cause in the order of RunStatus, which status()
// reads from the variant's index.
template <RunStatus Status, class Alternative>
inline constexpr bool cause_at =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(Status), RunOutcome::Cause>,
                   Alternative>;
static_assert(cause_at<RunStatus::ok, std::monostate>);
static_assert(cause_at<RunStatus::no_bracket, MissingBracket>);
static_assert(cause_at<RunStatus::not_converged, NonConvergence>);
static_assert(cause_at<RunStatus::read_error, ReadError>);
static_assert(cause_at<RunStatus::write_error, WriteError>);
static_assert(cause_at<RunStatus::invalid_soil, InvalidSoil>);
static_assert(cause_at<RunStatus::not_solved, UnsolvedEquations>);
static_assert(std::variant_size_v<RunOutcome::Cause> ==
              static_cast<std::size_t>(RunStatus::not_solved) + 1);

// Receives the events of a run. Every method does nothing by default; a
// missing bracket ends the run unless the receiver answers to search on.
class RunReceiver {
 public:
  virtual ~RunReceiver() = default;

  virtual void water_table(double /*wtd*/) {}         // curve records follow
  virtual void warning(std::string_view /*text*/) {}  // a parameter warning
  // The findings of the checks on the soil and the water table
  // (check_parameter_file), when there are any, once the file is read. True
  // to run on; false ends a run whose findings hold an error, as
  // invalid_soil (a warning alone never ends a run).
  virtual bool input_findings(std::span<const InputFinding> /*findings*/) { return true; }
  virtual void rainfall(double /*rain*/) {}
  virtual void special_case(SpecialCase) {}
  // The case of the run, decided from the soil and the rain before the
  // column is solved: whether and when the surface ponds.
  virtual void ponding(PondingCase) {}
  // Which numerics solved the column, and a converged run's relative error
  // estimate of its milestones; given just before the summary.
  virtual void numerics(Numerics, std::optional<double> /*milestone_error*/) {}
  virtual void summary(const Milestones&) {}
  virtual void table_begins() {}
  virtual void row(const SolutionRow&) {}
  // True to search on as if the ends bracketed a root; false to end the run.
  virtual bool missing_bracket(const MissingBracket&) { return false; }
  virtual void not_converged(const NonConvergence&) {}
  // The receiver's own output, once it has failed: the run then ends at
  // once with that failure, which comes before anything else it meets.
  virtual std::optional<WriteError> output_error() const { return std::nullopt; }
};

}  // namespace kolvat
