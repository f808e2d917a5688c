#pragma once
// The soil's water retention theta(h) and hydraulic conductivity
// K(h) = ksat Kr(h) at given suction heads, for the page's picture of the
// soil: the curves the run itself integrates, read from the same parameter
// file.

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kolvat::web {

struct SoilCurvePoints {
  std::vector<double> water_content;  // m3/m3, theta(h)
  std::vector<double> conductivity;   // m/s, K(h)
};

// The curves of the soil in `parameter_text` at each of `heads` (m, the
// suction head as a magnitude), for a run with the water table at `wtd`
// (the curve records are read only for a shallow one); nothing when the
// file does not read or has no curves.
std::optional<SoilCurvePoints> soil_curve_points(const std::string& parameter_text, double wtd,
                                                 std::span<const double> heads);

}  // namespace kolvat::web
