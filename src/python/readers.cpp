#include "python/readers.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <variant>

#include "numerics/floating_point_mode.hpp"
#include "python/soil_curves.hpp"
#include "run/parameter_file.hpp"
#include "run/run_arguments.hpp"
#include "textio/record_reader.hpp"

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
  py::object error = type(diagnostic_number(failure.kind), failure.diagnostic());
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

// Closes a descriptor on every path out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

ReadError file_error(ReadErrorKind kind, const std::string& path, std::string why = {}) {
  ReadError error{kind, parameter_file_unit, path};
  error.where = std::move(why);
  return error;
}

// The bytes of a parameter file, read once. Only a regular file of at most
// parameter_file_max_bytes bytes is read: a FIFO, a device such as /dev/zero
// or a huge file would hang or fill memory. The file is opened without
// waiting (a FIFO without a writer would block the open itself) and checked
// on the descriptor, so that nothing can be swapped in between.
std::variant<std::string, ReadError> parameter_file_bytes(const std::string& path) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    return file_error(errno == ENOENT ? ReadErrorKind::file_not_found : ReadErrorKind::read_error,
                      path);
  }
  struct stat status{};
  if (::fstat(file.fd, &status) != 0) return file_error(ReadErrorKind::read_error, path);
  if (S_ISDIR(status.st_mode)) return file_error(ReadErrorKind::read_error, path);
  if (!S_ISREG(status.st_mode)) {
    return file_error(ReadErrorKind::read_error, path, "not a regular file");
  }
  const auto too_large = [&path] {
    return file_error(ReadErrorKind::read_error, path,
                      "larger than 1 MiB, too large for a parameter file");
  };
  if (static_cast<std::uintmax_t>(status.st_size) > parameter_file_max_bytes) return too_large();
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return file_error(ReadErrorKind::read_error, path);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > parameter_file_max_bytes) return too_large();  // it grew
  }
  return bytes;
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
