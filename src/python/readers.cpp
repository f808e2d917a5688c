#include "python/readers.hpp"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "numerics/floating_point_mode.hpp"
#include "run/parameter_file.hpp"
#include "run/run_arguments.hpp"
#include "textio/record_reader.hpp"
#include "textio/run_failure.hpp"

namespace py = pybind11;

namespace kolvat::python {

namespace {

// A depth within [0, 10) m: the parameter file is then read to its last
// record, as every run with such a depth reads it.
constexpr double checking_wtd = 1.0;

[[noreturn]] void raise_failure(const RunFailure& failure, const char* error_class) {
  py::object type = py::module_::import("kolvat.errors").attr(error_class);
  py::object error = type(failure.status, failure.diagnostic);
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

py::dict parameters_dict(const ParameterFile& file) {
  const SoilParameters& s = file.soil;
  py::dict d;
  d["ksat"] = s.ksat;
  d["psif"] = s.psif;
  d["ths"] = s.ths;
  d["thr"] = s.thr;
  d["alpha"] = s.alpha;
  d["vnmvg"] = s.vnmvg;
  d["vmmvg"] = s.vmmvg;
  d["kpar"] = s.kpar;
  d["hcg"] = s.hcg;
  d["hae"] = s.hae;
  d["iswcc"] = s.iswcc;
  d["ikuns"] = s.ikuns;
  d["isat"] = file.option.isat;
  d["xsat"] = file.option.xsat;
  d["has_water_table"] = file.wtd != wtd_without_water_table;
  return d;
}

// Reads the records of an open parameter file, in the run's floating-point
// mode, so that the values are the ones a run reads.
py::dict read_records(Channel file) {
  const FloatingPointModeScope mode;
  RunReceiver quiet;
  try {
    return parameters_dict(read_parameter_file(file, checking_wtd, quiet));
  } catch (const RunFailure& failure) {
    raise_failure(failure, "ParameterFileError");
  }
}

}  // namespace

py::tuple read_parameter_file_at(const std::string& path) {
  std::optional<Channel> file;
  try {
    file.emplace(Channel::open_existing(path, parameter_file_unit));
  } catch (const RunFailure& failure) {
    raise_failure(failure, "ParameterFileError");
  }
  py::dict parameters = read_records(std::move(*file));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return py::make_tuple(py::bytes(bytes), parameters);
}

py::dict check_parameter_text(const std::string& text, const std::string& name) {
  return read_records(Channel::in_memory(text, parameter_file_unit, name));
}

py::tuple read_argument_texts(const std::vector<std::string>& texts) {
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  RunArguments arguments;
  try {
    const FloatingPointModeScope mode;
    arguments = read_arguments(views);
  } catch (const RunFailure& failure) {
    raise_failure(failure, "ArgumentError");
  }
  py::object setim = arguments.setim ? py::object(py::float_(*arguments.setim)) : py::none();
  return py::make_tuple(arguments.wtd, arguments.rain, setim);
}

}  // namespace kolvat::python
