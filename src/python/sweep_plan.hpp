#pragma once
// The runs of a Python sweep: the cartesian product of soils, water-table
// depths, rains and (optionally) times, in product order (soil, then wtd,
// then rain, then setim), each the run the executable makes, with the ids
// of the batch tool's grid.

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

struct SweepPlan {
  std::vector<SweepSoil> soils;
  std::vector<double> wtds;    // m
  std::vector<double> rains;   // m/s
  std::vector<double> setims;  // s; empty: one table run per column

  std::size_t run_count() const;
  // Why two runs of the product would have the same id (two soil names
  // alike once made safe for ids, or a value given twice), or nothing.
  std::optional<std::string> duplicate_id() const;
  // The run at `index` of the product.
  SweepRun at(std::size_t index) const;
};

}  // namespace kolvat::python
