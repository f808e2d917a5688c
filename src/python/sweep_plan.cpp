#include "python/sweep_plan.hpp"

#include <optional>

#include "sweep/run_id.hpp"

namespace kolvat::python {

std::size_t SweepPlan::run_count() const {
  return soils.size() * wtds.size() * rains.size() * (setims.empty() ? 1 : setims.size());
}

SweepRun SweepPlan::at(std::size_t index) const {
  std::optional<double> setim;
  if (!setims.empty()) {
    setim = setims[index % setims.size()];
    index /= setims.size();
  }
  const double rain = rains[index % rains.size()];
  index /= rains.size();
  const double wtd = wtds[index % wtds.size()];
  const SweepSoil& soil = soils[index / wtds.size()];
  return {run_id(soil.name, wtd, rain, setim), ParameterSource{parameter_file_name, soil.text},
          RunArguments{wtd, rain, setim}};
}

}  // namespace kolvat::python
