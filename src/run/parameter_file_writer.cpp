#include "run/parameter_file_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "textio/shortest_number.hpp"

namespace kolvat {

namespace {

// Record 2 only has to be present: the run's water-table depth replaces it.
constexpr double water_table_placeholder = 1.5;

class Record {
 public:
  Record& code(std::int32_t value) {
    blank();
    text_ += std::to_string(value);
    return *this;
  }
  Record& real(double value) {
    blank();
    append_parameter_number(text_, value);
    return *this;
  }
  std::string line() const { return text_ + '\n'; }

 private:
  void blank() {
    if (!text_.empty()) text_ += ' ';
  }
  std::string text_;
};

bool same(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

// The value of the kind's field with this file name, if it has one.
template <class Kind>
std::optional<double> file_value(const Kind& kind, std::string_view name) {
  for (const auto& field : Kind::description().fields) {
    if (field.file_value == name) return field.of(kind);
  }
  return std::nullopt;
}

// The kind's code and the fields of its own record, the optional last one
// too unless it is left out: its shortest decimal reads back as the same
// double, whatever the default the reader would take without it.
template <class Kind>
Record kind_record(const Kind& kind, LeftOut left_out) {
  Record record;
  record.code(Kind::description().file_code);
  for (const auto& field : Kind::description().fields) {
    if (field.place == FilePlace::record ||
        (field.place == FilePlace::optional_last && !left_out.optional_last)) {
      record.real(field.of(kind));
    }
  }
  return record;
}

// Whether the retention kind has an optional last value to leave out.
bool has_optional_last(const RetentionParameters& retention) {
  return std::visit(
      [](const auto& kind) {
        for (const auto& field : kind.description().fields) {
          if (field.place == FilePlace::optional_last) return true;
        }
        return false;
      },
      retention);
}

template <class Kind>
std::optional<UnwritableSoil> no_record(const Kind&) {
  if (Kind::description().record != RecordLayout::none) return std::nullopt;
  const std::string_view role =
      Kind::description().role == CurveRole::retention ? "retention" : "conductivity";
  return UnwritableSoil{"the parameter file has no record for the " + std::string(role) +
                        " curve " + std::string(Kind::description().title)};
}

// A value the retention curve keeps outside its record (the van Genuchten
// air-entry head) is written only by the power law's record.
template <class Kind>
std::optional<UnwritableSoil> unheld_value(const Kind& kind, bool power_law) {
  for (const auto& field : Kind::description().fields) {
    if (field.place == FilePlace::elsewhere && !power_law &&
        !same(field.of(kind), field.default_value(kind))) {
      return UnwritableSoil{
          "the parameter file gives the " + std::string(Kind::description().title) + " curve an " +
          std::string(field.name) + " only with the power-law conductivity, whose record sets it"};
    }
  }
  return std::nullopt;
}

// isat: 1, 2 and 3 in the order of the rules (saturated_rate.hpp).
std::int32_t option_code(SaturatedRate::Rule rule) {
  return static_cast<std::int32_t>(rule) + 1;
}

}  // namespace

void append_parameter_number(std::string& out, double value) {
  if (value == 0.0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return;
  }
  std::string shortest;
  append_shortest(shortest, value);
  if (!std::isfinite(value)) {
    out += shortest;
    return;
  }
  // The shortest form's digits and decimal exponent: value = d.ddd x 10^exponent.
  std::string_view text(shortest);
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  int exponent = 0;
  if (e != std::string_view::npos) {
    const std::string_view power = text.substr(e + 1);
    std::from_chars(power.data() + (power.front() == '+'), power.data() + power.size(), exponent);
    text = text.substr(0, e);
  }
  const std::size_t point = std::min(text.find('.'), text.size());
  std::string digits(text.substr(0, point));
  if (point < text.size()) digits += text.substr(point + 1);
  const std::size_t leading = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  exponent += static_cast<int>(point) - 1 - static_cast<int>(leading);
  digits.erase(0, leading);
  digits.erase(std::max<std::size_t>(digits.find_last_not_of('0') + 1, 1));
  if (exponent < -4 || exponent >= 16) {
    out += digits.front();
    if (digits.size() > 1) out.append(".").append(digits, 1);
    out += 'e';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() < whole) digits.append(whole - digits.size(), '0');
    out.append(digits, 0, whole).append(".");
    out.append(digits.size() > whole ? digits.substr(whole) : "0");
  }
}

std::variant<std::string, UnwritableSoil> write_parameter_file(const ParameterFile& file,
                                                               LeftOut left_out) {
  const Soil& soil = file.soil;
  left_out.optional_last = left_out.optional_last && has_optional_last(soil.retention);
  const bool power_law = std::holds_alternative<PowerLaw>(soil.conductivity);
  std::optional<UnwritableSoil> refusal = std::visit(
      [power_law](const auto& retention, const auto& conductivity) {
        if (auto why = no_record(retention)) return why;
        if (auto why = no_record(conductivity)) return why;
        return unheld_value(retention, power_law);
      },
      soil.retention, soil.conductivity);
  if (refusal) return *refusal;

  const auto retention_value = [&soil](std::string_view name) {
    return std::visit([name](const auto& kind) { return file_value(kind, name); }, soil.retention);
  };
  // The last three values of record 1 are read and not used; the residual
  // water content and two zeros keep the layout of the shipped soils.
  std::string text = Record()
                         .real(soil.saturated_conductivity)
                         .real(file.green_ampt_suction_head)
                         .real(soil.saturated_water_content)
                         .real(retention_value("thr").value_or(0.0))
                         .real(0.0)
                         .real(0.0)
                         .line();
  text += Record().real(water_table_placeholder).line();
  text += std::visit([left_out](const auto& kind) { return kind_record(kind, left_out).line(); },
                     soil.retention);
  Record conductivity = std::visit(
      [left_out](const auto& kind) { return kind_record(kind, left_out); }, soil.conductivity);
  if (power_law) {
    // The power law's record holds the Brooks-Corey alpha and the soil's
    // air-entry head, which replaces the retention record's; left out, the
    // reader takes 1 / alpha.
    conductivity.real(retention_value("alpha").value_or(0.0));
    if (!left_out.optional_last) conductivity.real(retention_value("hae").value_or(0.0));
  }
  text += conductivity.line();
  text +=
      Record().code(option_code(file.saturated_rate.rule)).real(file.saturated_rate.divisor).line();
  return text;
}

}  // namespace kolvat
