#pragma once
// The terms of the front equations at the depth zsat of the saturated zone,
// computed once per run and then reused.
//
// Every front-depth search of the solution table has zsat as its second end,
// so the root finder evaluates gfz (phase A) or gfsvc (phase B) at zsat in
// every row. The costly parts of those evaluations do not depend on the row:
// gfsvc's ponded travel time Q2(0, zsat), which the summary has computed
// already for tw, and its capacity and derivative from Q1(0, |WTD| - |zsat|);
// gfz's water integral Q3(WTD, WTD - zsat) and its derivative. Only the
// terms of the row's time (tcur) and infiltration (cumf) change.
//
// A value is kept the first time it is computed and taken from here at every
// later evaluation at the very same depth. It is the result of the same
// routine on the same arguments and on fields that do not change once the
// summary has begun (the soil and its curve codes, WTD, ksat, ths and cint),
// in the same floating-point mode, so it has the same bits as the computation
// it replaces. The callers keep their side effects as they were: gfsvc still
// leaves the capacity at zsat in finf.

#include <bit>
#include <cstdint>
#include <optional>

namespace kolvat {

// gfsvc at zsat: the capacity fc(zsat) (m/s), which the call leaves in finf,
// and the derivative df = (ths - theta(u)) / (-fc) (s/m).
struct CapacityTerms {
  double capacity;
  double derivative;
};

// gfz at zsat: the integral Q3(WTD, WTD - zsat) (m) and the derivative
// df = theta(WTD - zsat) - ths.
struct HeldWaterTerms {
  double held;
  double derivative;
};

struct SaturatedZoneTerms {
  // zsat, set by the summary. While it is unset nothing is kept or reused.
  std::optional<double> zsat;
  std::optional<double> ponded_time;  // s, Q2(0, zsat)
  std::optional<CapacityTerms> capacity;
  std::optional<HeldWaterTerms> held_water;

  // Whether z is zsat itself, compared bit for bit: 0 and -0 give different
  // integrals and capacities, so they are different depths here.
  bool is_zsat(double z) const {
    return zsat.has_value() &&
           std::bit_cast<std::uint64_t>(z) == std::bit_cast<std::uint64_t>(*zsat);
  }
};

}  // namespace kolvat
