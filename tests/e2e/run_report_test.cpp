// End-to-end runs of the real executable on fixture soils whose report is
// known in closed form: without curve records the relative conductivity and
// the water content are 0 at every head, so the capacity is ksat at every
// depth and the water-content deficit is ths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "e2e/report.hpp"
#include "support/expected_texts.hpp"
#include "support/kolvat_process.hpp"

namespace kolvat::testing {
namespace {

constexpr double ksat = 1e-5;
constexpr double ths = 0.4;
const std::string no_curves = "1e-5 0.1 0.4 0 0 0\n";

Report run(const std::string& parameter_file, std::initializer_list<std::string> args,
           int expected_status = 0, const std::string& expected_err = "") {
  TempDir dir(current_test_name());
  dir.write("kolvat.iso", parameter_file);
  const ProgramResult result = run_program(dir.path(), args);
  EXPECT_EQ(result.status, expected_status) << result.err;
  std::string err = result.err;
  std::erase(err, '\r');  // a Windows build's line ends
  EXPECT_EQ(err, expected_err);
  Report report = parse_report(result.out);
  EXPECT_TRUE(report.ends_with_line_end);
  return report;
}

std::vector<std::string> summary_records(double rain, double tp, double to, double zsat, double tw,
                                         double cumfw) {
  return {free_form("Rainfall intensity (m/s)=", {rain}),
          free_form("Time to ponding, tp(s,h)=", {tp, tp / 3600.0}),
          free_form("Shift time, to(s,h)=", {to, to / 3600.0}),
          free_form("Depth to water table saturation (m)=", {zsat}),
          free_form("Time to reach WT, tw(s,h)=", {tw, tw / 3600.0}),
          free_form("Cum. infiltration at tw(m,cm)=", {cumfw, cumfw * 100.0})};
}

// The times of the table: dt added k - 1 times to dt.
std::vector<double> table_times(double dt) {
  std::vector<double> times;
  double t = dt;
  for (int k = 0; k < 210; ++k, t = t + dt) times.push_back(t);
  return times;
}

TEST(NoCurveSoil, RainBelowKsatIsRainLimitedThenSaturated) {
  const double rain = 5e-6;
  const Report report = run(no_curves, {"1.5", "5e-6"});
  // No water-table record: WTD stays 999 and the command line is ignored.
  const double zsat = 999.0;
  const double cumfw = ths * zsat - 0.0;
  const double tw = (0.0 - 0.0) + cumfw / rain;
  EXPECT_EQ(report.summary, summary_records(rain, 0.0, 0.0, zsat, tw, cumfw));
  ASSERT_EQ(report.rows.size(), 210u);
  const std::vector<double> times = table_times(tw / 200.0);
  for (std::size_t k = 0; k < times.size(); ++k) {
    const double t = times[k];
    const TableRow& row = report.rows[k];
    if (t < tw) {
      // All rain infiltrates; the front holds F in a deficit of ths.
      const double F = t * rain;
      EXPECT_EQ(row.text.substr(0, 36), table_row(t, F, rain, 0.0).substr(0, 36)) << k;
      EXPECT_NEAR(row.values[3], F / ths * 100.0, 1.5e-4) << k;
    } else {
      // Saturated: 0.02 * WTD * ksat = 2e-4 m/s is capped by the rain.
      const double F = (t - tw) * rain + cumfw;
      EXPECT_EQ(row.text, table_row(t, F, rain, zsat)) << k;
    }
  }
  EXPECT_LT(times[199] - tw, 1e-5 * 200);  // the table ends a little past tw
  EXPECT_GT(times[209], tw);
}

TEST(NoCurveSoil, InitialPondingFollowsThePondedSolution) {
  const Report report = run(no_curves, {"1.5", "0"});
  ASSERT_GE(report.summary.size(), 7u);
  EXPECT_EQ(report.summary[1], " Initial ponding at surface");
  // The ponded time to a depth z is z * ths / ksat.
  const double zsat = 999.0;
  const double tw = summary_value(report.summary[5], 26, 0);
  EXPECT_NEAR(tw, zsat * ths / ksat, 1e-9 * tw);
  EXPECT_EQ(report.summary[2], free_form("Time to ponding, tp(s,h)=", {0.0, 0.0}));
  ASSERT_EQ(report.rows.size(), 210u);
  for (const TableRow& row : report.rows) {
    const double t = row.values[0] * 3600.0;
    if (t < tw * (1 - 1e-9)) {
      EXPECT_EQ(row.text.substr(24, 12), "      3.6000");  // f = ksat
      EXPECT_NEAR(row.values[1], t * ksat * 100.0, 1e-3);
      EXPECT_NEAR(row.values[3], t * ksat / ths * 100.0, 1e-3);
    } else {
      // Saturated with rain 0: 0.02 * WTD * ksat, not capped.
      EXPECT_EQ(row.text.substr(24, 24), "     71.9280  99900.0000");
    }
  }
}

TEST(NoCurveSoil, RainAboveKsatPondsAtOnce) {
  const Report report = run(no_curves, {"1.5", "2e-5"});
  ASSERT_EQ(report.summary.size(), 6u);
  // The ponding depth is 0 exactly, so there is no time to ponding.
  EXPECT_EQ(report.summary[1], free_form("Time to ponding, tp(s,h)=", {0.0, 0.0}));
  EXPECT_EQ(report.summary[2], free_form("Shift time, to(s,h)=", {0.0, 0.0}));
  const double tw = summary_value(report.summary[4], 26, 0);
  EXPECT_NEAR(tw, 999.0 * ths / ksat, 1e-9 * tw);
  ASSERT_EQ(report.rows.size(), 210u);
  EXPECT_EQ(report.rows[0].text.substr(24, 12), "      3.6000");    // ponded: f = ksat
  EXPECT_EQ(report.rows[209].text.substr(24, 12), "      7.2000");  // saturated: capped
}

TEST(NoCurveSoil, ShortArrivalTimeUsesTheSmallestStep) {
  // Unknown curve codes read nothing; with WTD = 0.01 m the front reaches
  // zsat at tw = 0.4 * 0.01 / 0.05 = 0.08 s, below 200 * 0.001 s. A rain
  // of 0.05 m/s is beyond any that falls: the run says so, and runs it.
  const Report report =
      run("0.1 0.1 0.4 0 0 0\n1.0\n0 1.0\n", {"0.01", "0.05"}, 0,
          "kolvat: warning: rain = 0.05 m/s: more than 1e-3 m/s (3600 mm/h), beyond any "
          "recorded rainfall: the rain is in m/s (5 mm/h is 1.3888888888888888e-06 m/s)\n");
  const double tw = (ths * 0.01 - 0.0) / 0.05;
  ASSERT_EQ(report.rows.size(), 210u);
  const std::vector<double> times = table_times(0.001);
  for (std::size_t k = 0; k < times.size(); ++k) {
    const double t = times[k];
    // Saturated rate for isat = 0: 0.02 * ksat = 0.002 m/s, below the rain.
    EXPECT_EQ(report.rows[k].text.substr(0, 36).substr(24),
              t < tw ? "  18000.0000" : "    720.0000")
        << k;
    EXPECT_EQ(report.rows[k].text.substr(0, 12), table_row(t, 0, 0, 0).substr(0, 12));
  }
  EXPECT_EQ(report.rows[209].values[0] * 3600.0 > 0.2, true);
}

// A water table at the surface: every row is saturated, the step is 0.001 s.
std::string water_table_above(const std::string& option_record) {
  // Brooks-Corey with an air-entry head of 3 m, above a water table at 1.5 m.
  return "1e-5 0.1 0.4 0 0 0\n1.0\n2 0.05 2.0 0.5 3.0\n3 1.0\n" + option_record + "\n";
}

TEST(WaterTableAtTheSurface, SaturatedRateFollowsTheOptionPair) {
  struct Case {
    std::string option;
    std::string rain;
    double f;
  };
  const double q = ksat / 0.5;
  const Case cases[] = {
      {"1 0.5", "0", (1.5 * 0.02) * q},  // rain 0: not capped
      {"1 0.5", "1e-7", 1e-7},           // capped by the rain
      {"2 0.5", "1e-3", ksat},          {"3 0.5", "1e-3", 0.02 * q}, {"0 0.5", "1e-3", 0.02 * q},
  };
  for (const Case& c : cases) {
    const Report report = run(water_table_above(c.option), {"1.5", c.rain});
    ASSERT_GE(report.summary.size(), 2u);
    EXPECT_EQ(report.summary[0], " Water table depth at (m): 1.500");
    EXPECT_EQ(report.summary[2], " Water Table at the surface!!");
    const double rain = std::strtod(c.rain.c_str(), nullptr);
    std::vector<std::string> zeros = summary_records(rain, 0.0, 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(std::vector<std::string>(report.summary.begin() + 3, report.summary.end()),
              std::vector<std::string>(zeros.begin() + 1, zeros.end()));
    ASSERT_EQ(report.rows.size(), 210u) << c.option;
    const std::vector<double> times = table_times(0.001);
    for (std::size_t k = 0; k < times.size(); ++k) {
      EXPECT_EQ(report.rows[k].text, table_row(times[k], (times[k] - 0.0) * c.f + 0.0, c.f, 0.0))
          << c.option << " row " << k;
    }
  }
}

TEST(SingleTimeMode, PrintsOneRowAtTheGivenTime) {
  const double rain = 5e-6;
  const double tw = (ths * 999.0 - 0.0) / rain;
  struct Case {
    std::string setim;
    double t;
  };
  const Case cases[] = {{"3600", 3600.0}, {"1e-3", 1e-3}, {"1e9", 1e9}};
  for (const Case& c : cases) {
    const Report report = run(no_curves, {"-1.5", "5e-6", c.setim});
    ASSERT_EQ(report.rows.size(), 1u) << c.setim;
    const TableRow& row = report.rows[0];
    if (c.t < tw) {
      EXPECT_EQ(row.text.substr(0, 36), table_row(c.t, c.t * rain, rain, 0).substr(0, 36));
    } else {
      EXPECT_EQ(row.text, table_row(c.t, (c.t - tw) * rain + ths * 999.0, rain, 999.0));
    }
  }
}

}  // namespace
}  // namespace kolvat::testing
