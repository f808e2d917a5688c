// The checks of what is likely misread: a file of decimal commas or of
// semicolons, a rain beyond any that falls, and where a run gives them.
#include "run/misread_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numerics/floating_point_mode.hpp"
#include "run/input_checks.hpp"
#include "run/run.hpp"
#include "run/run_record.hpp"

namespace kolvat {
namespace {

const std::string loam =
    "2.888888888888889e-6 0.0889 0.43 0.078 0.0 0.0\n1.5\n1 0.078 3.6 1.56 0.358974358974359\n"
    "1 0.358974358974359\n1 1.0\n";

std::string with_every(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

std::vector<std::string> texts(const std::vector<InputFinding>& findings) {
  std::vector<std::string> shown;
  for (const InputFinding& finding : findings) shown.push_back(finding.text());
  return shown;
}

TEST(SeparatorChecks, DecimalCommasAndSemicolonsAreNamedWithTheirFix) {
  const std::string commas = with_every(loam, '.', ',');
  EXPECT_EQ(texts(check_separators(commas)),
            (std::vector<std::string>{
                "record 1 '2,888888888888889e-6 0,0889 0,43 0,078 0,0 0,0': the numbers look "
                "written with decimal commas, but a comma separates values: 2,888888888888889e-6 "
                "reads as 2 and 888888888888889e-6; write a decimal point (2.888888888888889e-6) "
                "(and 4 more records alike)"}));
  EXPECT_EQ(texts(check_separators(with_every(loam, ' ', ';'))),
            (std::vector<std::string>{
                "record 1 '2.888888888888889e-6;0.0889;0.43;0.078;0.0;0.0': values separated by "
                "semicolons, which the reader does not take: separate them with blanks (or "
                "commas), and write decimal points (and 3 more records alike)"}));
  // CR LF and CR-only files are framed as the reader frames them.
  EXPECT_EQ(check_separators("1;2;3\r\n4 5\r\n").size(), 1u);
  EXPECT_EQ(check_separators("1 2 3\r4,5\r").front().subject, "record 2 '4,5'");
}

// Commas as the reader takes them, a word, and a comment raise nothing.
TEST(SeparatorChecks, CommasThatSeparateValuesAreNoFinding) {
  for (const std::string& text :
       {loam, std::string("5e-6,0.1,0.43,0,0,0\n"), std::string("5e-6, 0.1, 0.43 0 0 0\n"),
        std::string("2.9e-6 0.09 0.43 0 0 0\n1.5\n1 0.078 3.6 1,56 0.35\n"),  // a point elsewhere
        std::string("5e-6 1 4 0 0 0\nnote: soil; from the field\n"), std::string("a,b 1,\n"),
        std::string()}) {
    EXPECT_TRUE(check_separators(text).empty()) << text;
  }
}

TEST(RainPlausibility, WarnsOutsideTheRangeOfRealRain) {
  const double subnormal = std::numeric_limits<double>::denorm_min();
  struct Case {
    double rain;
    bool warned;
  };
  for (const Case c :
       {Case{0.0, false}, Case{1e-12, false}, Case{1e-3, false}, Case{5e-6, false},
        Case{-5e-6, false}, Case{std::numeric_limits<double>::quiet_NaN(), false},
        Case{std::numeric_limits<double>::infinity(), false}, Case{18.0, true}, Case{0.5, true},
        Case{9.9e-13, true}, Case{1e-310, true}, Case{subnormal, true}, Case{-subnormal, false}}) {
    const std::optional<InputFinding> finding = check_rain_plausibility(c.rain);
    EXPECT_EQ(finding.has_value(), c.warned) << c.rain;
    if (finding) {
      EXPECT_EQ(finding->severity, Severity::warning);
      EXPECT_TRUE(is_rain_plausibility(*finding));
    }
  }
  EXPECT_EQ(check_rain_plausibility(18.0)->text(),
            "rain = 18 m/s: more than 1e-3 m/s (3600 mm/h), beyond any recorded rainfall: the "
            "rain is in m/s (5 mm/h is 1.3888888888888888e-06 m/s)");
}

// A subnormal rain is named rather than printed: its shortest form is 0
// where the run's mode reads subnormal operands as zero and the number
// elsewhere (WebAssembly, Windows), and the warning is one text on all.
TEST(RainPlausibility, NamesASubnormalRainTheSameInAndOutOfTheRunsMode) {
  const std::string expected =
      "rain = a subnormal number, below 2.2250738585072014e-308 m/s: too small to be a number "
      "the run computes with: it runs as 0, a surface ponded from the start (the rain is in m/s)";
  for (const double rain : {1e-310, std::numeric_limits<double>::denorm_min(),
                            std::nextafter(std::numeric_limits<double>::min(), 0.0)}) {
    EXPECT_EQ(check_rain_plausibility(rain)->text(), expected) << rain;
    const FloatingPointModeScope mode;
    EXPECT_EQ(check_rain_plausibility(rain)->text(), expected) << rain;
  }
}

// The misreads are findings of the one set of input checks: check_inputs
// gives them (also for a file that fails to read), and a run gives its
// receiver the same, the file's first.
TEST(MisreadChecks, AreFindingsOfTheChecksAndOfTheRun) {
  const RunConfig commas{{1.5, 18.0, 3600.0},
                         ParameterSource::in_memory(with_every(loam, '.', ','))};
  const std::vector<InputFinding> checked = check_inputs(commas);
  ASSERT_GE(checked.size(), 3u);
  EXPECT_EQ(checked.front().field, "record");
  EXPECT_EQ(checked.back().field, "rain");
  RunRecord record;
  RunRecorder recorder(record, nullptr, {false, true});
  static_cast<void>(run(commas, recorder));  // whatever the misread soil gives
  EXPECT_EQ(texts(record.findings), texts(checked));

  const RunConfig semicolons{{1.5, 5e-6, 3600.0},
                             ParameterSource::in_memory(with_every(loam, ' ', ';'))};
  EXPECT_EQ(check_inputs(semicolons).size(), 1u);
  RunRecord failed;
  RunRecorder failed_recorder(failed, nullptr, {});
  EXPECT_EQ(run(semicolons, failed_recorder).status(), RunStatus::read_error);
  ASSERT_EQ(failed.findings.size(), 1u);
  EXPECT_EQ(failed.findings.front().subject.substr(0, 9), "record 1 ");
}

// A subnormal rain reads as 0 on every build, whatever the processor's
// mode: the run of 1e-310 is the run of 0, event for event.
TEST(SubnormalNumbers, ReadAsZeroInARun) {
  EXPECT_EQ(subnormal_as_zero(1e-310), 0.0);
  EXPECT_TRUE(std::signbit(subnormal_as_zero(-1e-310)));
  EXPECT_EQ(subnormal_as_zero(2.2250738585072014e-308), 2.2250738585072014e-308);
  EXPECT_EQ(subnormal_as_zero(-3.5), -3.5);
  const auto rows_of = [](double rain) {
    RunRecord record;
    RunRecorder recorder(record, nullptr, {});
    EXPECT_TRUE(run({{1.5, rain, std::nullopt}, ParameterSource::in_memory(loam)}, recorder).ok());
    return record;
  };
  const RunRecord zero = rows_of(0.0);
  const RunRecord subnormal = rows_of(1e-310);
  EXPECT_EQ(subnormal.ponding, zero.ponding);
  ASSERT_EQ(subnormal.rows.size(), zero.rows.size());
  for (std::size_t k = 0; k < zero.rows.size(); ++k) {
    EXPECT_EQ(subnormal.rows[k].F, zero.rows[k].F) << k;
    EXPECT_EQ(subnormal.rows[k].z, zero.rows[k].z) << k;
  }
}

}  // namespace
}  // namespace kolvat
