// The rules of bad input, each on both sides of its boundary: a run's
// numbers, the soil of a parameter file as it reads, and the water table at
// which the curve records are not read.
#include "run/input_checks.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace kolvat {
namespace {

// A NaN makes every ordered comparison false, so a check such as value < 0 would let it through.
// The tables below therefore list it apart from values that are out of range.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Keeps the order of the findings, so a comparison of the texts also checks which rule reports
// first. The severity is dropped here and has to be checked separately.
std::vector<std::string> texts(const std::vector<InputFinding>& findings) {
  std::vector<std::string> shown;
  for (const InputFinding& finding : findings) shown.push_back(finding.text());
  return shown;
}

TEST(RunNumberChecks, RefuseNonFiniteNumbersAndANegativeRainOrTime) {
  const std::string rain_rule =
      "a rainfall intensity cannot be negative (0: ponded from the start)";
  const std::string time_rule = "a time cannot be negative: times count from the start of the rain";
  struct Case {
    RunNumber number;
    double value;
    std::string text;  // empty: the number may run
  };
  // For rain the boundary is exactly zero: -0.0 compares equal to 0 and passes, while the negative
  // double closest to zero, shown as -5e-324, is refused. A depth may have either sign and is
  // refused only when it is not finite.
  const Case cases[] = {
      {RunNumber::wtd, 1.5, ""},
      {RunNumber::wtd, -1.5, ""},  // its magnitude, or a table without curves
      {RunNumber::wtd, 12, ""},    // a warning of the parameter file, where it happens
      {RunNumber::wtd, nan, "WTD = nan m: not a finite number"},
      {RunNumber::wtd, -inf, "WTD = -inf m: not a finite number"},
      {RunNumber::rain, 0.0, ""},
      {RunNumber::rain, -0.0, ""},
      {RunNumber::rain, 5e-6, ""},
      {RunNumber::rain, -5e-6, "rain = -5e-06 m/s: " + rain_rule},
      {RunNumber::rain, -std::numeric_limits<double>::denorm_min(),
       "rain = -5e-324 m/s: " + rain_rule},
      {RunNumber::rain, inf, "rain = inf m/s: not a finite number"},
      {RunNumber::rain, nan, "rain = nan m/s: not a finite number"},
      {RunNumber::setim, 0.0, ""},
      {RunNumber::setim, 3600, ""},
      {RunNumber::setim, -100, "setim = -100 s: " + time_rule},
      {RunNumber::setim, inf, "setim = inf s: not a finite number"},
  };
  for (const Case& c : cases) {
    const std::optional<InputFinding> finding = check_run_number(c.number, c.value);
    // No finding counts as an empty text, so this one comparison covers both the accepted and the
    // refused numbers.
    EXPECT_EQ(finding ? finding->text() : "", c.text) << c.value;
    if (finding) {
      EXPECT_EQ(finding->severity, Severity::error);
    }
  }
  // The check does not stop at the first bad number: three bad ones give three findings, in the
  // order WTD, rain, setim. The NaN depth is reported as not finite, the other two by their own
  // rules.
  EXPECT_EQ(
      texts(check_run_numbers({nan, -1.0, -2.0})),
      (std::vector<std::string>{"WTD = nan m: not a finite number", "rain = -1 m/s: " + rain_rule,
                                "setim = -2 s: " + time_rule}));
  // A run without a print time has no setim, and its absence is not a finding.
  EXPECT_TRUE(check_run_numbers({1.5, 5e-6, std::nullopt}).empty());
}

// The soil of a parameter file as the run reads it, at a depth of `wtd`.
ParameterFile read_soil(const std::string& text, double wtd = 1.5) {
  Channel channel = Channel::in_memory(text, parameter_file_unit, parameter_file_name);
  RunReceiver quiet;
  // The depth goes to the reader because it decides whether the curve records are read; the soil
  // checks then see only what was read.
  std::variant<ParameterFile, ReadError> read = read_parameter_file(channel, wtd, quiet);
  EXPECT_TRUE(std::holds_alternative<ParameterFile>(read)) << text;
  // The expectation above records a failure but does not leave the function. Returning an empty
  // ParameterFile lets the caller carry on, where std::get on a ReadError would throw.
  return std::holds_alternative<ParameterFile>(read) ? std::get<ParameterFile>(read)
                                                     : ParameterFile{};
}

// The shipped loam's records with some fields replaced.
std::string loam(const std::string& ksat_psif_ths = "2.888888888888889e-6 0.0889 0.43",
                 const std::string& retention = "1 0.078 3.6 1.56 0.358974358974359",
                 const std::string& conductivity = "1 0.358974358974359",
                 const std::string& option = "1 1.0") {
  // Five records, one to a line. The three zeros and the 1.5 of the second record are the same in
  // every case; a test that wants another depth passes it to read_soil, not here.
  return ksat_psif_ths + " 0.0 0.0 0.0\n1.5\n" + retention + "\n" + conductivity + "\n" + option +
         "\n";
}

TEST(SoilChecks, EachRuleRefusesItsSideOfTheBoundary) {
  // The first two fields with a blank after them, so that a case can append its own ths: k + "43"
  // is the loam with ths = 43.
  const std::string k = "2.888888888888889e-6 0.0889 ";
  struct Case {
    std::string what;
    std::string file;
    std::vector<std::string> found;
  };
  // The edges differ: ths 1 and m 1 are accepted, but ksat 0, alpha 0, n 1 and thr equal to ths
  // are refused. The first number of the retention record selects the curve and so the rules for
  // the rest. After a 1 the fourth value is n, and 0.9 is refused; after a 2 it is lambda, and 0.5
  // passes because lambda only has to be finite.
  const std::vector<Case> cases = {
      {"the shipped loam", loam(), {}},
      {"ksat 0",
       loam("0 0.0889 0.43"),
       {"ksat = 0 m/s: the saturated conductivity must be greater than 0"}},
      {"ksat negative",
       loam("-2.9e-6 0.0889 0.43"),
       {"ksat = -2.9e-06 m/s: the saturated conductivity must be greater than 0"}},
      {"ths 1, the edge", loam(k + "1"), {}},
      {"ths a percentage",
       loam(k + "43"),
       {"ths = 43 m3/m3: the saturated water content must be at most 1 (a fraction, not a "
        "percentage)"}},
      {"thr = ths",
       loam(k + "0.43", "1 0.43 3.6 1.56 0.358974358974359"),
       {"thr = 0.43 m3/m3: the residual water content must be less than ths = 0.43"}},
      {"thr just below ths", loam(k + "0.43", "1 0.4299 3.6 1.56 0.358974358974359"), {}},
      {"alpha 0",
       loam(k + "0.43", "1 0.078 0 1.56 0.358974358974359"),
       {"alpha = 0 1/m: alpha must be greater than 0"}},
      {"n 1",
       loam(k + "0.43", "1 0.078 3.6 1 0.358974358974359"),
       {"n = 1: the van Genuchten n must be greater than 1"}},
      {"n 0.9",
       loam(k + "0.43", "1 0.078 3.6 0.9 0.358974358974359"),
       {"n = 0.9: the van Genuchten n must be greater than 1"}},
      {"m 0",
       loam(k + "0.43", "1 0.078 3.6 1.56 0"),
       {"m = 0: the van Genuchten m must be greater than 0 and at most 1"}},
      {"m 1, the edge", loam(k + "0.43", "1 0.078 3.6 1.56 1"), {}},
      {"m 1.01",
       loam(k + "0.43", "1 0.078 3.6 1.56 1.01"),
       {"m = 1.01: the van Genuchten m must be greater than 0 and at most 1"}},
      {"two rules, in the order of the file",
       loam("0 0.0889 0.43", "1 0.078 3.6 0.9 0.5"),
       {"ksat = 0 m/s: the saturated conductivity must be greater than 0",
        "n = 0.9: the van Genuchten n must be greater than 1"}},
      // A value that is not finite is that, whatever its rule.
      {"NaN ksat", loam("nan 0.0889 0.43"), {"ksat = nan m/s: not a finite number"}},
      {"infinite ths", loam(k + "inf"), {"ths = inf m3/m3: not a finite number"}},
      {"NaN alpha",
       loam(k + "0.43", "1 0.078 nan 1.56 0.358974358974359"),
       {"alpha = nan 1/m: not a finite number"}},
      {"infinite Mualem exponent",
       loam(k + "0.43", "1 0.078 3.6 1.56 0.358974358974359", "1 inf"),
       {"kpar = inf: not a finite number"}},
      {"NaN xsat",
       loam(k + "0.43", "1 0.078 3.6 1.56 0.358974358974359", "1 0.359", "1 nan"),
       {"xsat = nan: not a finite number"}},
      {"NaN xsat that the rate does not use",
       loam(k + "0.43", "1 0.078 3.6 1.56 0.358974358974359", "1 0.359", "2 nan"),
       {}},
      // Brooks-Corey has no rule on lambda; its default hae is 1 / alpha.
      {"Brooks-Corey", loam(k + "0.43", "2 0.078 3.6 0.5", "2 4 3.6"), {}},
      {"Brooks-Corey, NaN lambda",
       loam(k + "0.43", "2 0.078 3.6 nan 0.2", "2 4 3.6 0.2"),
       {"lambda = nan: not a finite number"}},
      {"Brooks-Corey, alpha 0",
       loam(k + "0.43", "2 0.078 0 0.5 0.2", "2 4 3.6 0.2"),
       {"alpha = 0 1/m: alpha must be greater than 0"}},
      {"Brooks-Corey, NaN air-entry head",
       loam(k + "0.43", "2 0.078 3.6 0.5 nan", "2 4 3.6 nan"),
       {"hae = nan m: not a finite number"}},
      {"Gardner, NaN exponent",
       loam(k + "0.43", "1 0.078 3.6 1.56 0.358974358974359", "3 nan"),
       {"kpar = nan 1/m: not a finite number"}},
  };
  for (const Case& c : cases) {
    // Read at the default depth of 1.5 m, where the curve records are read; at 10 m or deeper the
    // retention and conductivity cases would find nothing.
    const std::vector<InputFinding> findings = check_soil(read_soil(c.file));
    EXPECT_EQ(texts(findings), c.found) << c.what;
    // Each refused soil must hold at least one error, not just warnings, and an accepted one must
    // hold none.
    EXPECT_EQ(has_error(findings), !c.found.empty()) << c.what;
  }
}

// Without its curve records the soil has only ksat and ths to check.
TEST(SoilChecks, OnlyTheValuesReadAreChecked) {
  // Breaks four rules at once: ths 43 in the first record, then alpha -3.6, n 0.9 and m 1.5 in the
  // retention record. How many are found shows how much of the file was read.
  const std::string bad = loam("2.9e-6 0.0889 43", "1 0.078 -3.6 0.9 1.5");
  const std::vector<std::string> ths_only = {
      "ths = 43 m3/m3: the saturated water content must be at most 1 (a fraction, not a "
      "percentage)"};
  EXPECT_EQ(texts(check_soil(read_soil(bad, 12.0))), ths_only);
  // The file ends after its first record, so there are no curves to check even at a depth of 1.5
  // m.
  EXPECT_EQ(texts(check_soil(read_soil("2.9e-6 0.0889 43 0 0 0\n"))), ths_only);
  // The same text as at 12 m, now with its curves read: ths, alpha, n and m are all reported.
  EXPECT_EQ(check_soil(read_soil(bad)).size(), 4u);
}

TEST(WaterTableCheck, WarnsWhereTheDepthLeavesTheCurvesUnread) {
  const std::string curves_off =
      ": the curve records are not read, and the soil runs without its retention and "
      "conductivity curves";
  struct Case {
    std::string file;
    double wtd;
    std::string text;
  };
  // The curves are read from a depth of 0 up to, but not including, 10 m: 0.0 and 9.99 give no
  // finding, 10.0 does. The text names the side on which the depth left that range.
  const Case cases[] = {
      {loam(), 0.0, ""},
      {loam(), 9.99, ""},
      {loam(), 10.0, "WTD = 10 m: a water table at or below 10 m" + curves_off},
      {loam(), 12.0, "WTD = 12 m: a water table at or below 10 m" + curves_off},
      {loam(), -1.5, "WTD = -1.5 m: a water table above the surface" + curves_off},
      // Without a water-table record the depth is not used at all.
      {"2.9e-6 0.0889 0.43 0 0 0\n", 12.0, ""},
  };
  for (const Case& c : cases) {
    // The depth is given only to the reader; the check takes it from the ParameterFile, together
    // with whether the file had a water-table record.
    const std::optional<InputFinding> finding = check_water_table(read_soil(c.file, c.wtd));
    EXPECT_EQ(finding ? finding->text() : "", c.text) << c.wtd;
    if (finding) {
      // Only a warning, unlike the soil rules: the run can still go on, without its curves.
      EXPECT_EQ(finding->severity, Severity::warning);
    }
  }
}

TEST(InputChecks, NumbersFirstThenTheSoilAndItsWaterTable) {
  const auto config = [](RunArguments arguments, const std::string& text) {
    return RunConfig{arguments, ParameterSource::in_memory(text)};
  };
  // The ths of 43 is wrong at any depth, so whether it is reported shows whether the file was read
  // and checked at all.
  const std::string bad_soil = loam("2.9e-6 0.0889 43");
  // A refused number leaves the file unread.
  EXPECT_EQ(texts(check_inputs(config({1.5, -1.0, std::nullopt}, bad_soil))),
            (std::vector<std::string>{
                "rain = -1 m/s: a rainfall intensity cannot be negative (0: ponded from the "
                "start)"}));
  // A single time reads the file at the depth's magnitude.
  EXPECT_EQ(check_inputs(config({-1.5, 5e-6, 3600.0}, loam())).size(), 0u);
  // At 12 m the curves are skipped, but ths stands in the first record and is still checked. The
  // error of the soil comes before the warning about the depth.
  const std::vector<InputFinding> deep = check_inputs(config({12.0, 5e-6, std::nullopt}, bad_soil));
  // Has to stop the test on failure, since the next lines index both findings.
  ASSERT_EQ(deep.size(), 2u);
  EXPECT_EQ(deep[0].field, "ths");
  EXPECT_EQ(deep[1].field, "WTD");
  // A file that does not read is the run's to report.
  EXPECT_TRUE(check_inputs(config({1.5, 5e-6, std::nullopt}, "abc\n")).empty());
  // A file that cannot be opened gives no finding either, so an empty result does not mean that
  // the parameter file can be read.
  EXPECT_TRUE(
      check_inputs({{1.5, 5e-6, std::nullopt}, ParameterSource::file("/nonexistent/x")}).empty());
}

}  // namespace
}  // namespace kolvat
