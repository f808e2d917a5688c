#pragma once
// The reads the package makes outside a run: a parameter file (from a path
// or from text) and argument texts, with the program's own readers. A
// failed read raises the package's error (kolvat.errors) with the
// executable's diagnostic.

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "textio/read_error.hpp"

namespace kolvat::python {

// Raises the package's error class `error_class` (kolvat.errors) for a
// failed read, with its diagnostic number and line.
[[noreturn]] void raise_read_error(const ReadError& failure, const char* error_class);

// (the file's bytes, its values by the program's names); raises
// ParameterFileError.
pybind11::tuple read_parameter_file_at(const std::string& path);

// The values of parameter-file text; raises ParameterFileError.
pybind11::dict check_parameter_text(const std::string& text, const std::string& name);

// (wtd, rain, setim or None), read as the command line reads them; raises
// ArgumentError.
pybind11::tuple read_argument_texts(const std::vector<std::string>& texts);

}  // namespace kolvat::python
