#include "python/soil_curves.hpp"

#include <pybind11/numpy.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "infiltration/soil_column.hpp"
#include "infiltration/wetting_front.hpp"
#include "numerics/floating_point_mode.hpp"
#include "run/parameter_file.hpp"
#include "run/parameter_file_writer.hpp"
#include "soil/soil_curves.hpp"

namespace py = pybind11;
using namespace pybind11::literals;

namespace kolvat::python {

namespace {

// Arrays at least this long are evaluated without the GIL.
constexpr py::ssize_t gil_free_size = 4096;

// A depth within [0, 10) m: the file is read to its last record.
constexpr double reading_wtd = 1.0;

using Values = py::array_t<double, py::array::c_style | py::array::forcecast>;

std::string_view role_name(CurveRole role) {
  return role == CurveRole::retention ? "retention" : "conductivity";
}

template <class Kind>
py::dict kind_of(const Kind&) {
  constexpr auto description = Kind::description();
  py::list fields;
  for (const auto& field : description.fields) {
    fields.append(py::dict("name"_a = field.name, "unit"_a = field.unit, "symbol"_a = field.symbol,
                           "file_value"_a = field.file_value,
                           "default"_a = field.default_value == nullptr
                                             ? py::object(py::none())
                                             : py::object(py::str(field.default_text))));
  }
  return py::dict("name"_a = description.name, "class_name"_a = description.title,
                  "role"_a = role_name(description.role), "formula"_a = description.formula,
                  "file_code"_a = description.file_code,
                  "has_record"_a = description.record != RecordLayout::none, "fields"_a = fields);
}

// Every described kind but the soil without a curve, retention first.
py::list curve_kinds() {
  py::list kinds;
  const auto add = [&kinds](const auto kind) {
    if (!kind.description().fields.empty()) kinds.append(kind_of(kind));
  };
  for_each_kind<RetentionParameters>(add);
  for_each_kind<ConductivityParameters>(add);
  return kinds;
}

template <class Kind>
py::object values_of(const Kind& kind) {
  if (Kind::description().fields.empty()) return py::none();
  py::dict values("curve"_a = Kind::description().name);
  for (const auto& field : Kind::description().fields) values[py::str(field.name)] = field.of(kind);
  return values;
}

// The kind of the list named `name`, its fields from `values` and, where
// not given, its defaults; ValueError for an unknown kind or field or a
// missing value. `optional_left_out` tells whether an optional last value
// was not given.
template <class Variant>
std::optional<Variant> parameters_of(std::string_view name, const py::dict& values,
                                     bool* optional_left_out = nullptr) {
  std::optional<Variant> made;
  for_each_kind<Variant>([&](auto kind) {
    constexpr auto description = decltype(kind)::description();
    if (made || description.name != name || description.fields.empty()) return;
    // In the fields' order, so that a default sees the fields before it.
    std::size_t used = 0;
    for (const auto& field : description.fields) {
      const py::object value = values.attr("get")(std::string(field.name), py::none());
      if (!value.is_none()) {
        field.of(kind) = value.cast<double>();
        ++used;
      } else if (field.default_value != nullptr) {
        field.of(kind) = field.default_value(kind);
        if (field.place == FilePlace::optional_last && optional_left_out) *optional_left_out = true;
      } else {
        throw py::value_error(std::string(description.title) + " needs " + std::string(field.name));
      }
    }
    std::size_t given = 0;
    for (const auto item : values) given += item.second.is_none() ? 0 : 1;
    if (used != given) {
      throw py::value_error(std::string(description.title) + " has no field among " +
                            py::str(py::list(values.attr("keys")())).cast<std::string>() +
                            " but its own");
    }
    made = kind;
  });
  return made;
}

template <class Variant>
py::object values_of_variant(const Variant& parameters) {
  return std::visit([](const auto& kind) { return values_of(kind); }, parameters);
}

// The curve of {"curve": name, fields...}, or the list's last kind (no
// curve) for None.
template <class Variant>
Variant curve_from(const py::object& curve, bool* optional_left_out = nullptr) {
  using Last = std::variant_alternative_t<std::variant_size_v<Variant> - 1, Variant>;
  if (curve.is_none()) return Last{};
  py::dict values = py::dict(curve);  // a copy
  const std::string name = py::str(values.attr("pop")("curve", ""));
  if (auto made = parameters_of<Variant>(name, values, optional_left_out)) return *made;
  throw py::value_error("no " + std::string(role_name(Last::description().role)) + " curve kind " +
                        name);
}

// None for an optional last value not given: the file leaves it out.
template <class Variant>
py::object completed(const Variant& parameters, const py::dict& values) {
  py::object complete = values_of_variant(parameters);
  std::visit(
      [&](const auto& kind) {
        for (const auto& field : kind.description().fields) {
          const std::string key(field.name);
          if (field.place == FilePlace::optional_last &&
              values.attr("get")(key, py::none()).is_none()) {
            complete[py::str(key)] = py::none();
          }
        }
      },
      parameters);
  return complete;
}

// {"curve": name, every field} of the kind `name` given some of its
// fields: the defaults filled in, but for an optional last value, left
// None so that the file leaves it out and the reader takes its default.
py::object complete_curve(const std::string& name, const py::dict& values) {
  if (auto kind = parameters_of<RetentionParameters>(name, values)) return completed(*kind, values);
  if (auto kind = parameters_of<ConductivityParameters>(name, values)) {
    return completed(*kind, values);
  }
  throw py::value_error("no curve kind " + name);
}

SaturatedRate::Rule rule_of(const std::string& name) {
  if (const auto rule = rule_named(name)) return *rule;
  throw py::value_error("no saturated-rate rule " + name);
}

// The parameter file of a soil, by the engine's writer; ValueError for a
// soil no file holds.
std::string parameter_file_text(double ksat, double ths, double psif, const py::object& retention,
                                const py::object& conductivity, const std::string& rule,
                                double divisor) {
  ParameterFile file;
  bool optional_left_out = false;
  file.soil = {ksat, ths, curve_from<RetentionParameters>(retention, &optional_left_out),
               curve_from<ConductivityParameters>(conductivity)};
  file.green_ampt_suction_head = psif;
  file.saturated_rate = {rule_of(rule), divisor};
  auto text = write_parameter_file(file, {.optional_last = optional_left_out});
  if (const auto* refused = std::get_if<UnwritableSoil>(&text)) throw py::value_error(refused->why);
  return std::get<std::string>(std::move(text));
}

// The soil column of parameter-file text, read as a run with a water table
// in [0, 10) m reads it.
SoilColumn column_of(const std::string& text, double wtd) {
  const FloatingPointModeScope mode;
  Channel file = Channel::in_memory(text, parameter_file_unit, "kolvat.iso");
  RunReceiver quiet;
  auto read = read_parameter_file(file, reading_wtd, quiet);
  if (const auto* error = std::get_if<ReadError>(&read)) throw py::value_error(error->diagnostic());
  return SoilColumn(std::get<ParameterFile>(read).soil, wtd);
}

// out[i] = value(in[i]) in the run's floating-point mode, without the GIL
// for a large array; the result has the input's shape.
template <class Value>
Values each(const Values& in, const Value& value) {
  Values out(std::vector<py::ssize_t>(in.shape(), in.shape() + in.ndim()));
  const double* x = in.data();
  double* y = out.mutable_data();
  const auto fill = [&] {
    const FloatingPointModeScope mode;
    for (py::ssize_t i = 0; i < in.size(); ++i) y[i] = value(i, x[i]);
  };
  if (in.size() >= gil_free_size) {
    py::gil_scoped_release release;
    fill();
  } else {
    fill();
  }
  return out;
}

void require_not_negative(const Values& values, const char* what) {
  for (py::ssize_t i = 0; i < values.size(); ++i) {
    if (values.data()[i] < 0.0) {
      throw py::value_error(std::string(what) + " cannot be negative: " +
                            py::str(py::float_(values.data()[i])).cast<std::string>());
    }
  }
}

Values water_content_of(const std::string& text, const Values& h) {
  require_not_negative(h, "a suction head (m above the water table)");
  const SoilColumn column = column_of(text, reading_wtd);
  return each(h, [&column](py::ssize_t, double head) { return column.theta(head); });
}

Values relative_conductivity_of(const std::string& text, const Values& h) {
  require_not_negative(h, "a suction head (m above the water table)");
  const SoilColumn column = column_of(text, reading_wtd);
  return each(h, [&column](py::ssize_t, double head) { return column.kr(head); });
}

// Sf = Q1(0, u) by the model's rule, u the head ahead of a front at depth
// z[i] above a water table at wtd[i]; the arrays have one shape.
Values capillary_drive_of(const std::string& text, const Values& z, const Values& wtd) {
  require_not_negative(z, "a front's depth (m)");
  require_not_negative(wtd, "a water-table depth (m)");
  for (py::ssize_t i = 0; i < z.size(); ++i) {
    if (z.data()[i] > wtd.data()[i]) {
      throw py::value_error("a front's depth cannot be below the water table: " +
                            py::str(py::float_(z.data()[i])).cast<std::string>() + " m > " +
                            py::str(py::float_(wtd.data()[i])).cast<std::string>() + " m");
    }
  }
  const SoilColumn column = column_of(text, reading_wtd);
  const double* water_table = wtd.data();
  return each(z, [&](py::ssize_t i, double depth) {
    const SoilColumn at(column.soil(), water_table[i]);
    return at.kr_integral(0.0, head_ahead_of_front(at, depth));
  });
}

// theta at each depth of the column in hydrostatic equilibrium above a
// water table at wtd: the curve at the height above the water table, ths
// at and below it.
Values initial_profile_of(const std::string& text, double wtd, const Values& depths) {
  require_not_negative(depths, "a depth (m)");
  if (!(wtd >= 0.0) || !std::isfinite(wtd)) {
    throw py::value_error("a water-table depth must be a finite number >= 0 m");
  }
  const SoilColumn column(column_of(text, reading_wtd).soil(), wtd);
  return each(depths, [&column](py::ssize_t, double depth) {
    const double height = head_ahead_of_front(column, depth);
    return height > 0.0 ? column.theta(height) : column.ths();
  });
}

}  // namespace

py::object curve_values(const RetentionParameters& retention) {
  return values_of_variant(retention);
}

py::object curve_values(const ConductivityParameters& conductivity) {
  return values_of_variant(conductivity);
}

void add_soil_curves(py::module_& m) {
  m.def("curve_kinds", &curve_kinds,
        "The curve kinds from their descriptions: name, class_name, role, formula, file_code, "
        "has_record and fields (name, unit, symbol, file_value, default).");
  m.def("complete_curve", &complete_curve, py::arg("name"), py::arg("values"),
        "{'curve': name, every field} of a kind given some of its fields: the defaults filled "
        "in. Raises ValueError for a missing value or an unknown kind or field.");
  m.def("parameter_file_text", &parameter_file_text, py::arg("saturated_conductivity"),
        py::arg("saturated_water_content"), py::arg("green_ampt_suction_head"),
        py::arg("retention"), py::arg("conductivity"), py::arg("rule"), py::arg("divisor"),
        "The parameter file of a soil, by the engine's writer. Raises ValueError for a soil no "
        "file holds.");
  m.def("brooks_corey_exponent", &PowerLaw::brooks_corey_exponent, py::arg("pore_size_index"),
        "The power law's exponent of the Brooks-Corey type, 3 + 2 / lambda.");
  m.def("soil_water_content", &water_content_of, py::arg("text"), py::arg("h"),
        "theta (m3/m3) at suction heads h >= 0 (m) of parameter-file text.");
  m.def("soil_relative_conductivity", &relative_conductivity_of, py::arg("text"), py::arg("h"),
        "Kr at suction heads h >= 0 (m) of parameter-file text.");
  m.def("soil_capillary_drive", &capillary_drive_of, py::arg("text"), py::arg("z"), py::arg("wtd"),
        "The capillary drive Sf (m) of a front at depths z above water tables wtd.");
  m.def("soil_initial_profile", &initial_profile_of, py::arg("text"), py::arg("wtd"),
        py::arg("depths"), "The initial water content (m3/m3) at depths (m).");
}

}  // namespace kolvat::python
