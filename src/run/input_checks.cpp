#include "run/input_checks.hpp"

#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "numerics/floating_point_mode.hpp"
#include "run/misread_checks.hpp"
#include "textio/shortest_number.hpp"

namespace kolvat {

namespace {

constexpr std::string_view not_finite = "not a finite number";

// A value as the file or the command line names it.
struct Named {
  std::string_view field;
  double value;
  std::string_view unit = {};
};

bool any_value(double) {
  return true;
}
bool not_negative(double x) {
  return !(x < 0.0);
}
bool positive(double x) {
  return x > 0.0;
}
bool at_most_one(double x) {
  return x <= 1.0;
}
bool greater_than_one(double x) {
  return x > 1.0;
}
bool in_zero_to_one(double x) {  // (0, 1]
  return x > 0.0 && x <= 1.0;
}

// The error of a value that is not finite, or that breaks its rule.
template <class Holds>
std::optional<InputFinding> broken(const Named& named, Holds holds, std::string_view rule) {
  if (!std::isfinite(named.value)) {
    return InputFinding{Severity::error, named.field, named.value, named.unit,
                        std::string(not_finite)};
  }
  if (!holds(named.value)) {
    return InputFinding{Severity::error, named.field, named.value, named.unit, std::string(rule)};
  }
  return std::nullopt;
}

template <class Holds>
void check(std::vector<InputFinding>& findings, const Named& named, Holds holds,
           std::string_view rule) {
  if (auto finding = broken(named, holds, rule)) findings.push_back(std::move(*finding));
}

void check_finite(std::vector<InputFinding>& findings, const Named& named) {
  check(findings, named, any_value, {});
}

// thr, alpha and the exponents of the retention curve; thr against ths
// only where ths is finite (else ths has its own finding).
void check_retention(std::vector<InputFinding>& findings, const RetentionParameters& retention,
                     double ths) {
  const auto residual = [&](double thr) {
    std::string rule = "the residual water content must be less than ths = ";
    append_shortest(rule, ths);
    const auto below_ths = [ths](double x) { return !std::isfinite(ths) || x < ths; };
    check(findings, {"thr", thr, "m3/m3"}, below_ths, rule);
  };
  const auto scale = [&](double alpha) {
    check(findings, {"alpha", alpha, "1/m"}, positive, "alpha must be greater than 0");
  };
  std::visit(
      [&](const auto& p) {
        using Kind = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<Kind, VanGenuchten>) {
          residual(p.residual_water_content);
          scale(p.alpha);
          check(findings, {"n", p.n}, greater_than_one,
                "the van Genuchten n must be greater than 1");
          check(findings, {"m", p.m}, in_zero_to_one,
                "the van Genuchten m must be greater than 0 and at most 1");
          check_finite(findings, {"hae", p.air_entry_head, "m"});
        } else if constexpr (std::is_same_v<Kind, BrooksCorey>) {
          residual(p.residual_water_content);
          scale(p.alpha);
          check_finite(findings, {"lambda", p.pore_size_index});
          check_finite(findings, {"hae", p.air_entry_head, "m"});
        }
      },
      retention);
}

void check_conductivity(std::vector<InputFinding>& findings,
                        const ConductivityParameters& conductivity) {
  std::visit(
      [&](const auto& p) {
        using Kind = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<Kind, Mualem>) {
          check_finite(findings, {"kpar", p.m});
        } else if constexpr (std::is_same_v<Kind, PowerLaw>) {
          check_finite(findings, {"kpar", p.exponent});
        } else if constexpr (std::is_same_v<Kind, GardnerExponential>) {
          check_finite(findings, {"kpar", p.alpha, "1/m"});
        } else if constexpr (std::is_same_v<Kind, GardnerRational>) {
          check_finite(findings, {"kpar", p.exponent});
          check_finite(findings, {"hcg", p.head_scale, "m"});
        }
      },
      conductivity);
}

std::string_view water_table_rule(double wtd) {
  if (wtd < 0.0) {
    return "a water table above the surface: the curve records are not read, and the soil runs "
           "without its retention and conductivity curves";
  }
  return "a water table at or below 10 m: the curve records are not read, and the soil runs "
         "without its retention and conductivity curves";
}

}  // namespace

std::string InputFinding::value_and_rule() const {
  if (!subject.empty()) return subject + ": " + rule;
  std::string text;
  append_shortest(text, value);
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  text += ": ";
  text += rule;
  return text;
}

std::string InputFinding::text() const {
  if (!subject.empty()) return value_and_rule();
  std::string text(field);
  text += " = ";
  text += value_and_rule();
  return text;
}

bool has_error(std::span<const InputFinding> findings) {
  for (const InputFinding& finding : findings) {
    if (finding.severity == Severity::error) return true;
  }
  return false;
}

std::optional<InputFinding> check_run_number(RunNumber number, double value) {
  switch (number) {
    case RunNumber::wtd:
      return broken({"WTD", value, "m"}, any_value, {});
    case RunNumber::rain:
      return broken({"rain", value, "m/s"}, not_negative,
                    "a rainfall intensity cannot be negative (0: ponded from the start)");
    case RunNumber::setim:
      return broken({"setim", value, "s"}, not_negative,
                    "a time cannot be negative: times count from the start of the rain");
  }
  return std::nullopt;
}

std::vector<InputFinding> check_run_numbers(const RunArguments& arguments) {
  std::vector<InputFinding> findings;
  const auto add = [&findings](std::optional<InputFinding> finding) {
    if (finding) findings.push_back(std::move(*finding));
  };
  add(check_run_number(RunNumber::wtd, arguments.wtd));
  add(check_run_number(RunNumber::rain, arguments.rain));
  if (arguments.setim) add(check_run_number(RunNumber::setim, *arguments.setim));
  return findings;
}

std::vector<InputFinding> check_soil(const ParameterFile& file) {
  std::vector<InputFinding> findings;
  const Soil& soil = file.soil;
  check(findings, {"ksat", soil.saturated_conductivity, "m/s"}, positive,
        "the saturated conductivity must be greater than 0");
  check(findings, {"ths", soil.saturated_water_content, "m3/m3"}, at_most_one,
        "the saturated water content must be at most 1 (a fraction, not a percentage)");
  check_retention(findings, soil.retention, soil.saturated_water_content);
  check_conductivity(findings, soil.conductivity);
  if (file.saturated_rate.rule != SaturatedRate::Rule::saturated_conductivity) {
    check_finite(findings, {"xsat", file.saturated_rate.divisor});
  }
  return findings;
}

std::optional<InputFinding> check_water_table(const ParameterFile& file) {
  const double wtd = file.wtd;
  if (!file.has_water_table || !(wtd < 0.0 || wtd >= curve_records_max_wtd)) return std::nullopt;
  return InputFinding{Severity::warning, "WTD", wtd, "m", std::string(water_table_rule(wtd))};
}

std::vector<InputFinding> check_parameter_file(const ParameterFile& file) {
  std::vector<InputFinding> findings = check_soil(file);
  if (auto water_table = check_water_table(file)) findings.push_back(std::move(*water_table));
  return findings;
}

std::vector<InputFinding> check_inputs(const RunConfig& config) {
  std::vector<InputFinding> findings = check_run_numbers(config.arguments);
  if (has_error(findings)) return findings;
  const FloatingPointModeScope mode;
  Channel channel = open_parameter_file(config.parameter_file);
  RunReceiver quiet;
  const std::variant<ParameterFile, ReadError> read =
      read_parameter_file(channel, config.arguments.parameter_file_wtd(), quiet);
  findings = check_separators(config.parameter_file);
  if (const auto* file = std::get_if<ParameterFile>(&read)) {
    for (InputFinding& finding : check_parameter_file(*file))
      findings.push_back(std::move(finding));
  }
  if (auto rain = check_rain_plausibility(config.arguments.rain)) findings.push_back(*rain);
  return findings;
}

}  // namespace kolvat
