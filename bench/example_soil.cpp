/*
 * Joins a soil's name to the source directory fixed at compile time, pairs that parameter file
 * with the shared water table depth, and runs the preparation alone to get the solved column.
 */
#include "example_soil.hpp"

#include <stdexcept>

namespace kolvat::bench {

std::string example_parameter_file(const std::string& name) {
  return std::string(KOLVAT_SOURCE_DIR) + "/examples/" + name + "/kolvat.iso";
}

RunConfig example_config(const std::string& name, double rain, std::optional<double> setim) {
  return {RunArguments{water_table_depth, rain, setim},
          ParameterSource::file(example_parameter_file(name))};
}

ColumnSolution example_prepared_run(const std::string& name, double rain) {
  DiscardingReceiver receiver;
  Preparation preparation = prepare_run(example_config(name, rain), receiver);
  if (!preparation.solution) throw std::runtime_error("example " + name + " has no rows");
  // Without the move, return would copy the solution, as a dereference is an lvalue.
  return std::move(*preparation.solution);
}

}  // namespace kolvat::bench
