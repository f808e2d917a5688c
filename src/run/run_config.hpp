#pragma once
// Everything a run starts from: its three numbers and its parameter file.

#include <optional>
#include <string>
#include <utility>

#include "run/run_arguments.hpp"

namespace kolvat {

inline constexpr const char* parameter_file_name = "kolvat.iso";

// The parameter file of a run: a file to open, or its text held in memory
// under a name that the diagnostics show.
struct ParameterSource {
  std::string name = parameter_file_name;
  std::optional<std::string> text;

  static ParameterSource file(std::string path) { return {std::move(path), std::nullopt}; }
  static ParameterSource in_memory(std::string text, std::string name = parameter_file_name) {
    return {std::move(name), std::move(text)};
  }
};

struct RunConfig {
  RunArguments arguments;
  ParameterSource parameter_file;
};

}  // namespace kolvat
