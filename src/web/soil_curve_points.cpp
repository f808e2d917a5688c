/*
 * Reads the soil from the parameter text, builds its two curves once, then evaluates both at each
 * head in turn. Entry i of either result vector therefore belongs to heads[i]. A failed read gives
 * nothing rather than a partial result.
 */
#include "web/soil_curve_points.hpp"

#include <variant>

#include "run/parameter_file.hpp"
#include "soil/soil_curves.hpp"

namespace kolvat::web {

std::optional<SoilCurvePoints> soil_curve_points(const std::string& parameter_text, double wtd,
                                                 std::span<const double> heads) {
  Channel file = open_parameter_file(ParameterSource::in_memory(parameter_text));
  RunReceiver ignored;
  auto read = read_parameter_file(file, wtd, ignored);
  const auto* parameters = std::get_if<ParameterFile>(&read);
  if (parameters == nullptr) return std::nullopt;
  // Refers into `read`, which must outlive it.
  const Soil& soil = parameters->soil;
  // One missing curve is enough to give nothing, as both vectors must be filled.
  if (std::holds_alternative<NoRetention>(soil.retention) ||
      std::holds_alternative<NoConductivity>(soil.conductivity)) {
    return std::nullopt;
  }
  const AnyRetentionCurve retention = retention_curve(soil);
  const AnyConductivityCurve conductivity = conductivity_curve(soil);
  SoilCurvePoints points;
  points.water_content.reserve(heads.size());
  points.conductivity.reserve(heads.size());
  for (const double h : heads) {
    points.water_content.push_back(water_content(retention, h));
    // The curve gives a fraction of the saturated value: 0.5 at 1e-5 m/s is stored as 5e-6 m/s.
    points.conductivity.push_back(soil.saturated_conductivity *
                                  relative_conductivity(conductivity, h));
  }
  return points;
}

}  // namespace kolvat::web
