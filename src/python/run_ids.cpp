/*
 * Builds a run's id from its soil name and numbers. The _t part appears only with a setim, so a
 * table run's id ends after its rain.
 */
#include "python/run_ids.hpp"

#include "run/run_id.hpp"

namespace kolvat::python {

std::string run_id(std::string_view soil_name, double wtd, double rain,
                   std::optional<double> setim) {
  std::string id = id_safe_name(soil_name);
  id += "_w";
  append_id_number(id, wtd);
  id += "_r";
  append_id_number(id, rain);
  if (setim) {
    id += "_t";
    append_id_number(id, *setim);
  }
  return id;
}

}  // namespace kolvat::python
