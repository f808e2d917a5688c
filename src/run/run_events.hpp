#pragma once
// What a run reports as it goes: the events a receiver is given, in the
// order of the report, and the outcome of the run.

#include <string_view>

#include "textio/run_failure.hpp"

namespace kolvat {

enum class Phase : char { rain_limited = 'A', ponded = 'B', saturated = 'C' };

enum class SpecialCase { water_table_at_surface, ponded_from_start };

// The milestones of infiltration, all 0 when the saturated zone reaches the
// surface.
struct Milestones {
  double tp = 0.0;     // s, time to ponding; 0 without ponding
  double to = 0.0;     // s, shift time of the ponded solution; 0 without ponding
  double zsat = 0.0;   // m, depth to the top of the saturated zone
  double tw = 0.0;     // s, time the front reaches zsat
  double cumfw = 0.0;  // m, cumulative infiltration at tw
};

struct SolutionRow {
  int row;  // 1-based
  Phase phase;
  double time;  // s
  double F;     // m, cumulative infiltration
  double f;     // m/s, infiltration rate
  double z;     // m, depth of the wetting front
};

// A front-depth search whose ends do not bracket a root: its two ends and
// the depth the search was given as its incoming estimate.
struct MissingBracket {
  double x1;
  double x2;
  double incoming_root;
};

struct NonConvergence {
  int iterations;
  double last_step;  // m, the last step of the search, signed
};

enum class RunStatus { ok, no_bracket, not_converged, read_error, write_error };

struct RunOutcome {
  RunStatus status;
  int exit_status;  // ok and no_bracket 0, not_converged 1, a failure its number
};

// Receives the events of a run. Every method does nothing by default; a
// missing bracket ends the run unless the receiver answers to search on.
class RunReceiver {
 public:
  virtual ~RunReceiver() = default;

  virtual void water_table(double /*wtd*/) {}         // curve records follow
  virtual void warning(std::string_view /*text*/) {}  // a parameter warning
  virtual void rainfall(double /*rain*/) {}
  virtual void special_case(SpecialCase) {}
  virtual void summary(const Milestones&) {}
  virtual void table_begins() {}
  virtual void row(const SolutionRow&) {}
  // True to search on as if the ends bracketed a root; false to end the run.
  virtual bool missing_bracket(const MissingBracket&) { return false; }
  virtual void not_converged(const NonConvergence&) {}
  // A read, or a write of the receiver's own, failed; the run ends with
  // the failure's status.
  virtual void failure(const RunFailure&) {}
};

}  // namespace kolvat
