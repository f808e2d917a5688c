#pragma once
// Working values of the run driver. They belong to the driver alone and are
// not shared with the soil functions, the equations or the numerics.

#include <array>
#include <cstdint>

namespace kolvat {

enum class RunMode { table, single_time };

struct DriverValues {
  RunMode mode = RunMode::table;
  double command_line_wtd = 0.0;  // m, argument 1 (its magnitude in single-time mode)
  double setim = 0.0;             // s, argument 3: the one time to print

  std::array<char, 10> CWTD{};  // first field of parameter record 2 (presence test)
  std::array<char, 72> LINE{};  // a retention or conductivity record read as text
  std::int32_t isat = 1;        // saturated-phase rate option
  double xsat = 1.0;            // saturated-phase rate divisor

  double thi = 0.0;    // m3/m3, initial water content of the surface soil
  double zsat = 0.0;   // m, depth to the top of the saturated zone
  double zp = 0.0;     // m, front depth at ponding
  double cumfp = 0.0;  // m, cumulative infiltration at ponding
  double tw = 0.0;     // s, time the front reaches zsat
  double cumfw = 0.0;  // m, cumulative infiltration at tw
  double dt = 0.0;     // s, time step of the table
  double zlo = 0.0;    // m, lower end of the next front-depth search
};

}  // namespace kolvat
