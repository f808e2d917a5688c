#pragma once
// The parameter file of a shipped soil (examples/NAME/kolvat.iso), read as
// a run reads it, for tests that need real soils.

#include <string>
#include <variant>

#include "run/parameter_file.hpp"
#include "run/run_config.hpp"
#include "run/run_events.hpp"
#include "textio/record_reader.hpp"

namespace kolvat::testing {

inline ParameterFile example_parameters(const std::string& soil, double wtd) {
  RunReceiver quiet;
  Channel file = open_parameter_file(
      ParameterSource::file(std::string(KOLVAT_SOURCE_DIR) + "/examples/" + soil + "/kolvat.iso"));
  return std::get<ParameterFile>(read_parameter_file(file, wtd, quiet));
}

}  // namespace kolvat::testing
