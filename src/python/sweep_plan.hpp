#pragma once
// The runs of a Python sweep: the cartesian product of soils, water-table
// depths, rains and (optionally) times, in product order (soil, then wtd,
// then rain, then setim), or a list of cases, each the run the executable
// makes, with the ids of the batch tool's grid. With aligned times, each
// run gives its rows at those times.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sweep/sweep.hpp"

namespace kolvat::python {

struct SweepSoil {
  std::shared_ptr<const std::string> text;  // the parameter file's bytes
  std::string name;
};

// One run of a sweep of cases: a soil of the plan's and its numbers.
struct SweepCase {
  std::size_t soil;
  double wtd;                   // m
  double rain;                  // m/s
  std::optional<double> setim;  // s
};

struct SweepPlan {
  std::vector<SweepSoil> soils;
  std::vector<double> wtds;      // m
  std::vector<double> rains;     // m/s
  std::vector<double> setims;    // s; empty: one table run per column
  std::vector<SweepCase> cases;  // not empty: these runs, not the product
  // s; not empty: every run gives its rows at these times (and has no setim)
  std::vector<double> times;

  std::size_t run_count() const;
  // Why two runs would have the same id (two soil names alike once made
  // safe for ids, a value given twice, or two cases alike), or nothing.
  std::optional<std::string> duplicate_id() const;
  // The run at `index` of the product, or the case at `index`.
  SweepRun at(std::size_t index) const;

 private:
  SweepRun run_of(const SweepSoil& soil, double wtd, double rain,
                  std::optional<double> setim) const;
};

}  // namespace kolvat::python
