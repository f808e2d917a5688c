/*
 * Turns the numbers of a run and the soil of a parameter file into findings, without stopping at
 * the first rule broken. Single values go through broken, which tests for finiteness before the
 * rule, so one call gives at most one finding. check_inputs joins the stages: an error among the
 * run's numbers ends it before the parameter file is opened; otherwise the file's text, its soil
 * and water table, and the rain are examined in that order.
 */
#include "run/input_checks.hpp"

#include <cmath>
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
  // The finding keeps this view, not a copy, so the name must outlive the findings made from it.
  std::string_view field;
  double value;
  std::string_view unit = {};
};

// Leaves finiteness as the only test, because broken makes that test before it calls the rule.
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
  // The rules rely on this coming first: not_negative is true for a NaN, and greater_than_one is
  // true for infinity.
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
  // The empty rule text cannot reach a finding: any_value never fails, so a finding made here
  // carries the not_finite text.
  check(findings, named, any_value, {});
}

// Whether `x` keeps `rule`; ths is the soil's saturated water content,
// against which thr is checked only where ths is finite (else ths has its
// own finding).
bool keeps(FieldRule rule, double x, double ths) {
  switch (rule) {
    case FieldRule::finite:
      return true;
    case FieldRule::positive:
      return positive(x);
    case FieldRule::greater_than_one:
      return greater_than_one(x);
    case FieldRule::in_zero_to_one:
      return in_zero_to_one(x);
    case FieldRule::below_saturated_water_content:
      // Equality breaks the rule: with ths = 0.43, a thr of 0.43 is refused and 0.42 is kept.
      return !std::isfinite(ths) || x < ths;
  }
  return false;
}

std::string rule_text(FieldRule rule, std::string_view text, double ths) {
  if (rule != FieldRule::below_saturated_water_content) return std::string(text);
  std::string below = "the residual water content must be less than ths = ";
  append_shortest(below, ths);
  return below;
}

// Each field of the curve's kind, in the order of its description.
template <class Parameters>
void check_curve(std::vector<InputFinding>& findings, const Parameters& parameters, double ths) {
  // Compiles only while each alternative of the curve's variant satisfies DescribedCurve, so a new
  // kind of curve needs a description before it can be checked.
  std::visit(
      [&](const DescribedCurve auto& p) {
        for (const auto& field : p.description().fields) {
          const double value = field.of(p);
          check(
              findings, {field.symbol, value, field.unit},
              [&](double x) { return keeps(field.rule, x, ths); },
              rule_text(field.rule, field.rule_text, ths));
        }
      },
      parameters);
}

// Expects a depth already found to be outside the range, so one that is not negative lies at or
// beyond the upper limit. The 10 m in the text is written out and has to change together with
// curve_records_max_wtd.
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
  // value_and_rule already begins with the subject here, so the field name is not put in front of
  // it.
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
  // Reached only by a number that matches none of the enumerators.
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
  check_curve(findings, soil.retention, soil.saturated_water_content);
  check_curve(findings, soil.conductivity, soil.saturated_water_content);
  // Under the saturated_conductivity rule the divisor is left unchecked, so even a NaN there gives
  // no finding.
  if (file.saturated_rate.rule != SaturatedRate::Rule::saturated_conductivity) {
    check_finite(findings, {"xsat", file.saturated_rate.divisor});
  }
  return findings;
}

std::optional<InputFinding> check_water_table(const ParameterFile& file) {
  const double wtd = file.wtd;
  // A NaN depth fails both comparisons and gives no warning here; check_run_number reports it as
  // an error. With the limit at 10 m, depths of -0.5 and 10 warn, while 0 and 9.99 do not.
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
  // Has to stand before the read and stays alive until the return, so the file is read and its
  // values are checked within the same scope.
  const FloatingPointModeScope mode;
  Channel channel = open_parameter_file(config.parameter_file);
  RunReceiver quiet;
  const std::variant<ParameterFile, ReadError> read =
      read_parameter_file(channel, config.arguments.parameter_file_wtd(), quiet);
  // Replacing the list loses nothing: check_run_numbers gives only errors, so the list is empty
  // once has_error is false.
  findings = check_separators(config.parameter_file);
  // After a read error the soil is skipped, but the separator warnings above stay, and they may
  // show why the read failed.
  if (const auto* file = std::get_if<ParameterFile>(&read)) {
    for (InputFinding& finding : check_parameter_file(*file))
      findings.push_back(std::move(finding));
  }
  if (auto rain = check_rain_plausibility(config.arguments.rain)) findings.push_back(*rain);
  return findings;
}

}  // namespace kolvat
