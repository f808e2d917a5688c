#pragma once
// What every storm run must hold, whatever the storm: the water balance
// cum_rain = F + storage + cum_runoff at every row to a few roundings of
// cum_rain, and the state's own order (time, F and the cumulative runoff
// never falling, the storage between 0 and the depression storage); and
// why a run stopped, for the tests' messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "infiltration/storm_run.hpp"

namespace kolvat::testing {

inline constexpr double balance_roundings = 8.0;

// Why a storm run stopped, in words for a test's message.
inline std::string stop_text(const SearchStop& stop) {
  if (const auto* unsolved = std::get_if<UnsolvedEquations>(&stop)) return unsolved->cause;
  if (std::holds_alternative<MissingBracket>(stop)) return "a missing bracket";
  return "no convergence";
}

inline void expect_storm_run_holds(const StormRun& run, double depression_storage) {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const StormRow* before = nullptr;
  for (const StormRow& row : run.rows) {
    const double scale = std::max(row.cum_rain, std::numeric_limits<double>::min());
    const double imbalance = row.cum_rain - (row.F + row.storage + row.cum_runoff);
    EXPECT_LE(std::abs(imbalance), balance_roundings * eps * scale)
        << "balance at t = " << row.t << ": rain " << row.cum_rain << " F " << row.F << " storage "
        << row.storage << " runoff " << row.cum_runoff;
    EXPECT_GE(row.storage, 0.0) << row.t;
    EXPECT_LE(row.storage, depression_storage) << row.t;
    EXPECT_GE(row.runoff, 0.0) << row.t;
    if (before != nullptr) {
      EXPECT_GE(row.t, before->t);
      // F, the runoff and z to the fixed rule's search accuracy (1e-8 m of
      // depth, 1e-8 m of water at most): an event's row and a requested
      // row at one time each search for the front.
      const double slack = balance_roundings * eps * scale + 1e-8;
      EXPECT_GE(row.F, before->F - slack) << row.t;
      EXPECT_GE(row.cum_runoff, before->cum_runoff - slack) << row.t;
      EXPECT_GE(row.z, before->z - 2e-8) << row.t;
    }
    before = &row;
  }
  const StormTotals& totals = run.totals;
  EXPECT_LE(std::abs(totals.rain - (totals.infiltration + totals.storage + totals.runoff)),
            balance_roundings * eps * std::max(totals.rain, std::numeric_limits<double>::min()));
}

}  // namespace kolvat::testing
