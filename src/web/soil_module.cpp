// The soil calls of kolvat-engine.js, from the curve kinds' descriptions:
//   curveKinds()            the kinds: {name, className, role, formula,
//                           fileCode, hasRecord, fields: [{name, unit,
//                           symbol, fileValue, default}]};
//   soilValues(text)        the soil a parameter file's text gives, by the
//                           engine's names (saturated_conductivity,
//                           saturated_water_content, green_ampt_suction_head,
//                           retention and conductivity {curve, fields...} or
//                           null, saturated_rate {rule, divisor},
//                           has_water_table), or {error};
//   parameterText(soil)     the parameter file of such a soil, by the
//                           engine's writer: {text} or {error}. A field left
//                           out takes its kind's default (van Genuchten's m
//                           1 - 1/n; Brooks-Corey's hae is left out of the
//                           file, the reader taking 1/alpha), Mualem's m
//                           the van Genuchten m, the power law's exponent
//                           3 + 2/lambda of a Brooks-Corey curve;
//   soilCurves(text, heads) theta (m3/m3) and Kr at suction heads (m, >= 0):
//                           {theta, kr} as Float64Arrays, or {error}.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "infiltration/soil_column.hpp"
#include "numerics/floating_point_mode.hpp"
#include "run/parameter_file.hpp"
#include "run/parameter_file_writer.hpp"

namespace kolvat::web {
namespace {

using emscripten::val;

// A depth within [0, 10) m: the file is read to its last record.
constexpr double reading_wtd = 1.0;

val error_object(const std::string& why) {
  val object = val::object();
  object.set("error", why);
  return object;
}

template <class Kind>
val kind_object(const Kind&) {
  constexpr auto description = Kind::description();
  val fields = val::array();
  for (const auto& field : description.fields) {
    val f = val::object();
    f.set("name", std::string(field.name));
    f.set("unit", std::string(field.unit));
    f.set("symbol", std::string(field.symbol));
    f.set("fileValue", std::string(field.file_value));
    f.set("default", field.default_value ? val(std::string(field.default_text)) : val::null());
    fields.call<void>("push", f);
  }
  val kind = val::object();
  kind.set("name", std::string(description.name));
  kind.set("className", std::string(description.title));
  kind.set("role",
           std::string(description.role == CurveRole::retention ? "retention" : "conductivity"));
  kind.set("formula", std::string(description.formula));
  kind.set("fileCode", description.file_code);
  kind.set("hasRecord", description.record != RecordLayout::none);
  kind.set("fields", fields);
  return kind;
}

val curve_kinds() {
  val kinds = val::array();
  const auto add = [&kinds](const auto kind) {
    if (!kind.description().fields.empty()) kinds.call<void>("push", kind_object(kind));
  };
  for_each_kind<RetentionParameters>(add);
  for_each_kind<ConductivityParameters>(add);
  return kinds;
}

template <class Parameters>
val curve_object(const Parameters& parameters) {
  return std::visit(
      [](const auto& kind) {
        if (kind.description().fields.empty()) return val::null();
        val object = val::object();
        object.set("curve", std::string(kind.description().name));
        for (const auto& field : kind.description().fields) {
          object.set(std::string(field.name), field.of(kind));
        }
        return object;
      },
      parameters);
}

std::variant<ParameterFile, ReadError> read_text(const std::string& text) {
  const FloatingPointModeScope mode;
  Channel file = Channel::in_memory(text, parameter_file_unit, parameter_file_name);
  RunReceiver quiet;
  return read_parameter_file(file, reading_wtd, quiet);
}

val soil_values(const std::string& text) {
  const auto read = read_text(text);
  if (const auto* error = std::get_if<ReadError>(&read)) return error_object(error->diagnostic());
  const ParameterFile& file = std::get<ParameterFile>(read);
  val soil = val::object();
  soil.set("saturated_conductivity", file.soil.saturated_conductivity);
  soil.set("saturated_water_content", file.soil.saturated_water_content);
  soil.set("green_ampt_suction_head", file.green_ampt_suction_head);
  soil.set("retention", curve_object(file.soil.retention));
  soil.set("conductivity", curve_object(file.soil.conductivity));
  val rate = val::object();
  rate.set("rule", std::string(rule_name(file.saturated_rate.rule)));
  rate.set("divisor", file.saturated_rate.divisor);
  soil.set("saturated_rate", rate);
  soil.set("has_water_table", file.has_water_table);
  return soil;
}

bool given(const val& object, const std::string& name) {
  return object[name].isNumber();
}

// The kind of the list named by object.curve, its fields from the object or
// its defaults; `missing` names the fields that have neither. nullopt with
// `why` set for an unknown kind.
template <class Variant>
std::optional<Variant> curve_of(const val& object, std::vector<std::string>& missing,
                                std::string& why, bool* optional_left_out = nullptr) {
  if (object.isNull() || object.isUndefined()) {
    return std::variant_alternative_t<std::variant_size_v<Variant> - 1, Variant>{};
  }
  const std::string name = object["curve"].isString() ? object["curve"].as<std::string>() : "";
  std::optional<Variant> made;
  for_each_kind<Variant>([&](auto kind) {
    constexpr auto description = decltype(kind)::description();
    if (made || description.name != name || description.fields.empty()) return;
    for (const auto& field : description.fields) {
      const std::string key(field.name);
      if (given(object, key)) {
        field.of(kind) = object[key].as<double>();
      } else if (field.default_value != nullptr) {
        field.of(kind) = field.default_value(kind);
        if (field.place == FilePlace::optional_last && optional_left_out) *optional_left_out = true;
      } else {
        missing.push_back(std::string(description.title) + " needs " + key);
      }
    }
    made = kind;
  });
  if (!made) why = "no curve kind \"" + name + "\"";
  return made;
}

// The conductivity's defaults that come from the retention curve: Mualem's
// m is the van Genuchten m, the power law's exponent 3 + 2/lambda of a
// Brooks-Corey curve. A default taken leaves `missing`.
void conductivity_defaults(const RetentionParameters& retention,
                           ConductivityParameters& conductivity,
                           std::vector<std::string>& missing) {
  const auto take = [&missing](const std::string& need) { std::erase(missing, need); };
  if (auto* mualem = std::get_if<Mualem>(&conductivity)) {
    if (const auto* vg = std::get_if<VanGenuchten>(&retention)) {
      if (std::find(missing.begin(), missing.end(), "Mualem needs m") != missing.end()) {
        mualem->m = vg->m;
        take("Mualem needs m");
      }
    }
  }
  if (auto* power = std::get_if<PowerLaw>(&conductivity)) {
    if (const auto* bc = std::get_if<BrooksCorey>(&retention)) {
      if (std::find(missing.begin(), missing.end(), "PowerLaw needs exponent") != missing.end()) {
        power->exponent = PowerLaw::brooks_corey_exponent(bc->pore_size_index);
        take("PowerLaw needs exponent");
      }
    }
  }
}

SaturatedRate::Rule rule_of(const val& rate) {
  const std::string name = rate["rule"].isString() ? rate["rule"].as<std::string>() : "";
  return rule_named(name).value_or(SaturatedRate::Rule::water_table_depth);
}

val parameter_text(const val& soil) {
  std::string why;
  std::vector<std::string> missing;
  bool optional_left_out = false;
  const auto retention =
      curve_of<RetentionParameters>(soil["retention"], missing, why, &optional_left_out);
  if (!retention) return error_object(why);
  std::vector<std::string> missing_conductivity;
  auto conductivity =
      curve_of<ConductivityParameters>(soil["conductivity"], missing_conductivity, why);
  if (!conductivity) return error_object(why);
  conductivity_defaults(*retention, *conductivity, missing_conductivity);
  missing.insert(missing.end(), missing_conductivity.begin(), missing_conductivity.end());
  if (!missing.empty()) return error_object(missing.front());
  ParameterFile file;
  const auto number = [&soil](const char* name, double otherwise) {
    return given(soil, name) ? soil[name].as<double>() : otherwise;
  };
  file.soil = {number("saturated_conductivity", 0.0), number("saturated_water_content", 0.0),
               *retention, *conductivity};
  file.green_ampt_suction_head = number("green_ampt_suction_head", 0.0);
  const val rate = soil["saturated_rate"];
  if (!rate.isUndefined() && !rate.isNull()) {
    file.saturated_rate = {rule_of(rate),
                           given(rate, "divisor") ? rate["divisor"].as<double>() : 1.0};
  }
  auto text = write_parameter_file(file, {.optional_last = optional_left_out});
  if (const auto* refused = std::get_if<UnwritableSoil>(&text)) return error_object(refused->why);
  val object = val::object();
  object.set("text", std::get<std::string>(text));
  return object;
}

val float64_array(const std::vector<double>& values) {
  return val::global("Float64Array")
      .new_(emscripten::typed_memory_view(values.size(), values.data()));
}

val soil_curves(const std::string& text, const val& heads) {
  const auto read = read_text(text);
  if (const auto* error = std::get_if<ReadError>(&read)) return error_object(error->diagnostic());
  const std::vector<double> h = emscripten::vecFromJSArray<double>(heads);
  for (double head : h) {
    if (head < 0.0)
      return error_object("a suction head (m above the water table) cannot be negative");
  }
  const SoilColumn column(std::get<ParameterFile>(read).soil, reading_wtd);
  std::vector<double> theta(h.size());
  std::vector<double> kr(h.size());
  {
    const FloatingPointModeScope mode;
    for (std::size_t i = 0; i < h.size(); ++i) {
      theta[i] = column.theta(h[i]);
      kr[i] = column.kr(h[i]);
    }
  }
  val object = val::object();
  object.set("theta", float64_array(theta));
  object.set("kr", float64_array(kr));
  return object;
}

std::string parameter_number(double value) {
  std::string text;
  append_parameter_number(text, value);
  return text;
}

}  // namespace
}  // namespace kolvat::web

EMSCRIPTEN_BINDINGS(kolvat_soil) {
  emscripten::function("curveKinds", &kolvat::web::curve_kinds);
  emscripten::function("soilValues", &kolvat::web::soil_values);
  emscripten::function("parameterText", &kolvat::web::parameter_text);
  emscripten::function("soilCurves", &kolvat::web::soil_curves);
  emscripten::function("parameterNumber", &kolvat::web::parameter_number);
}
