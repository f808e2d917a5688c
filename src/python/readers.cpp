#include "python/readers.hpp"

#include <string>
#include <optional>
#include <string_view>
#include <variant>

#include "numerics/floating_point_mode.hpp"
#include "python/soil_curves.hpp"
#include "run/parameter_file.hpp"
#include "run/run_arguments.hpp"
#include "textio/record_reader.hpp"
#include "textio/regular_file.hpp"

namespace py = pybind11;
using namespace pybind11::literals;

namespace kolvat::python {

namespace {

// A depth within [0, 10) m: the parameter file is then read to its last
// record, as every run with such a depth reads it.
constexpr double checking_wtd = 1.0;

}  // namespace

void raise_read_error(const ReadError& failure, const char* error_class) {
  py::object type = py::module_::import("kolvat.errors").attr(error_class);
  // A missing file's diagnostic goes on with where it was looked for.
  std::string diagnostic = failure.diagnostic();
  if (const std::string note = missing_file_note(failure); !note.empty()) diagnostic += "\n" + note;
  py::object error = type(diagnostic_number(failure.kind), diagnostic);
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

namespace {

py::dict parameters_dict(const ParameterFile& file) {
  const Soil& soil = file.soil;
  py::dict d;
  d["saturated_conductivity"] = soil.saturated_conductivity;
  d["saturated_water_content"] = soil.saturated_water_content;
  d["green_ampt_suction_head"] = file.green_ampt_suction_head;
  d["retention"] = curve_values(soil.retention);
  d["conductivity"] = curve_values(soil.conductivity);
  d["saturated_rate"] = py::dict("rule"_a = std::string(rule_name(file.saturated_rate.rule)),
                                 "divisor"_a = file.saturated_rate.divisor);
  d["has_water_table"] = file.has_water_table;
  return d;
}

// Reads the records of an open parameter file, in the run's floating-point
// mode, so that the values are the ones a run reads.
py::dict read_records(Channel file) {
  std::variant<ParameterFile, ReadError> read = [&file] {
    const FloatingPointModeScope mode;
    RunReceiver quiet;
    return read_parameter_file(file, checking_wtd, quiet);
  }();
  if (const auto* error = std::get_if<ReadError>(&read))
    raise_read_error(*error, "ParameterFileError");
  return parameters_dict(std::get<ParameterFile>(read));
}

}  // namespace

namespace {

// The bytes of a parameter file, read once, through the guard every client
// shares: only a regular file of at most parameter_file_max_bytes bytes, so
// that a FIFO, a device such as /dev/zero or a huge file is refused at once,
// with the reason kolvat gives.
std::variant<std::string, ReadError> parameter_file_bytes(const std::string& path) {
  std::variant<std::string, FileRefusal> bytes = read_regular_file(path, parameter_file_max_bytes);
  if (auto* text = std::get_if<std::string>(&bytes)) return std::move(*text);
  FileRefusal& refusal = std::get<FileRefusal>(bytes);
  ReadError error{refusal.missing ? ReadErrorKind::file_not_found : ReadErrorKind::read_error,
                  parameter_file_unit, path};
  error.detail = std::move(refusal.reason);
  return error;
}

}  // namespace

py::tuple read_parameter_file_at(const std::string& path) {
  std::variant<std::string, ReadError> bytes = parameter_file_bytes(path);
  if (const auto* error = std::get_if<ReadError>(&bytes)) raise_read_error(*error, "ParameterFileError");
  const std::string& text = std::get<std::string>(bytes);
  py::dict parameters = read_records(Channel::in_memory(text, parameter_file_unit, path));
  return py::make_tuple(py::bytes(text), parameters);
}

py::dict check_parameter_text(const std::string& text, const std::string& name) {
  return read_records(Channel::in_memory(text, parameter_file_unit, name));
}

py::tuple read_argument_texts(const std::vector<std::string>& texts) {
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  const std::variant<RunArguments, ReadError> read = read_arguments(views);
  if (const auto* error = std::get_if<ReadError>(&read)) raise_read_error(*error, "ArgumentError");
  const RunArguments& arguments = std::get<RunArguments>(read);
  py::object setim = arguments.setim ? py::object(py::float_(*arguments.setim)) : py::none();
  return py::make_tuple(arguments.wtd, arguments.rain, setim);
}

}  // namespace kolvat::python
