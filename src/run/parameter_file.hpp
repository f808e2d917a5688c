#pragma once
// The parameter file: soil constants, then the optional water-table,
// retention, conductivity and option records.

#include <cstdint>

#include "run/run_events.hpp"
#include "soil/soil_parameters.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {

inline constexpr int parameter_file_unit = 7;

// WTD when the file has no water-table record.
inline constexpr double wtd_without_water_table = 999.0;

// The rate of the saturated phase: isat 1 (WTD * 0.02) * ksat / xsat, 2 ksat,
// any other 0.02 * ksat / xsat.
struct SaturatedPhaseOption {
  std::int32_t isat = 1;
  double xsat = 1.0;
};

struct ParameterFile {
  SoilParameters soil;
  double wtd = 0.0;  // m; wtd_without_water_table without a water-table record
  SaturatedPhaseOption option;
};

// Reads the parameter file from `file`, open at its first record. With a
// water-table record the depth is `command_line_wtd`, and for a depth in
// [0, 10) the curve and option records follow: the receiver is given the
// water-table line before they are read and the parameter warnings after.
// A failed read that is not one of the handled cases throws the reader's
// RunFailure.
ParameterFile read_parameter_file(Channel& file, double command_line_wtd, RunReceiver& receiver);

}  // namespace kolvat
