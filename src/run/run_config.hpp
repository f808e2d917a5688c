#pragma once
// Everything a run starts from: its three numbers and its parameter file.

#include <memory>
#include <string>
#include <utility>

#include "infiltration/numerics_choice.hpp"
#include "run/run_arguments.hpp"

namespace kolvat {

inline constexpr const char* parameter_file_name = "kolvat.iso";

// The parameter file of a run: a file to open, or its text held in memory
// under a name that the diagnostics show. The text is shared, not copied, by
// the runs of a sweep that read it.
struct ParameterSource {
  std::string name = parameter_file_name;
  std::shared_ptr<const std::string> text;  // null for a file

  static ParameterSource file(std::string path) { return {std::move(path), nullptr}; }
  static ParameterSource in_memory(std::string text, std::string name = parameter_file_name) {
    return {std::move(name), std::make_shared<const std::string>(std::move(text))};
  }
};

struct RunConfig {
  RunArguments arguments;
  ParameterSource parameter_file;
  NumericsOptions numerics = {};  // the fixed rule unless asked
};

}  // namespace kolvat
