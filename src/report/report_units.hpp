#pragma once
// The units of the printed report; the computation itself is in SI units.

namespace kolvat {

inline constexpr double seconds_per_hour = 3600.0;
inline constexpr double cm_per_m = 100.0;
inline constexpr double cm_per_h_per_m_per_s = 360000.0;

}  // namespace kolvat
