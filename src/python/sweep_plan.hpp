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
#include <string_view>
#include <utility>
#include <vector>

#include "infiltration/storm.hpp"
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

// The values of a sweep's ids as the caller typed them: the rain and the
// times in their units (the SI values when empty), each unit as an id
// shows it (empty for SI), so that ids read loam_w1.5_r2mmh_t6h as the
// batch tool's grid names them.
struct TypedIds {
  std::string rain_unit;
  std::string time_unit;
  std::vector<double> rains;   // beside SweepPlan::rains
  std::vector<double> setims;  // beside SweepPlan::setims
  // beside SweepPlan::cases: each case's rain and setim as typed
  std::vector<std::pair<double, std::optional<double>>> cases;
};

// A storm of a sweep over storms, shared by its runs, and its name in the
// ids and the tables.
struct SweepStorm {
  std::shared_ptr<const Storm> storm;
  std::string name;
};

// SOIL_wWTD_sSTORM[_dSTORAGE]: the soil's and the storm's names made safe,
// the numbers to the ids' digits, as kolvat-batch grid names a storm run.
std::string storm_run_id(std::string_view soil, double wtd, std::string_view storm,
                         std::optional<double> storage);

struct SweepPlan {
  std::vector<SweepSoil> soils;
  std::vector<double> wtds;      // m
  std::vector<double> rains;     // m/s
  std::vector<double> setims;    // s; empty: one table run per column
  std::vector<SweepCase> cases;  // not empty: these runs, not the product
  // s; not empty: every run gives its rows at these times (and has no setim)
  std::vector<double> times;
  TypedIds typed;
  // Not empty: storm runs of every soil, wtd and storm (in place of the
  // rains), each at the depression storages when given (an axis after the
  // storms, in the ids), else at `storage` (m).
  std::vector<SweepStorm> storms;
  std::vector<double> storages;  // m
  double storage = 0.0;          // m

  std::size_t run_count() const;
  // Why two runs would have the same id (two soil names alike once made
  // safe for ids, a value given twice, or two cases alike), or nothing.
  std::optional<std::string> duplicate_id() const;
  // The run at `index` of the product, or the case at `index`.
  SweepRun at(std::size_t index) const;

 private:
  // A product's numbers or a case's, SI and as typed.
  struct Numbers {
    double wtd;
    double rain;
    std::optional<double> setim;
    double typed_rain;
    std::optional<double> typed_setim;
  };
  Numbers numbers_at(std::size_t index, std::size_t& soil) const;
  std::string id_of(const SweepSoil& soil, const Numbers& numbers) const;
  std::optional<std::string> duplicate_storm_id() const;
  SweepRun storm_run_at(std::size_t index) const;
};

}  // namespace kolvat::python
