#include "driver/parameter_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/kolvat_process.hpp"
#include "textio/run_end.hpp"
#include "textio/test_support.hpp"

namespace kolvat {
namespace {

using kolvat::testing::TempDir;

// What reading one parameter file left behind.
struct Parsed {
  ModelState state;
  DriverValues driver;
  std::string out;
  int status = 0;  // 0, or the status of the RunEnd that ended the read
};

std::string records(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}

Parsed parse(const std::string& contents, double command_line_wtd = 1.5) {
  TempDir dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  dir.write("kolvat.iso", contents);
  Parsed p;
  p.driver.command_line_wtd = command_line_wtd;
  Console console = Console::capturing();
  try {
    read_parameter_file(p.state, p.driver, console, (dir.path() / "kolvat.iso").string());
  } catch (const RunEnd& end) {
    p.status = end.status;
  }
  p.out = console.captured();
  return p;
}

constexpr const char* soil = "2.8889e-6 0.0889 0.43 0.078 0 0";
constexpr const char* water_table = "1.5";
constexpr const char* van_genuchten = "1 0.078 3.6 1.56 0.358974";
constexpr const char* mualem = "1 0.358974";
constexpr const char* options = "1 1.0";

std::string line(const char* text) {
  return std::string(text) + std::string(line_end);
}

TEST(ParameterFile, OnlyTheSoilConstants) {
  const Parsed p = parse(records({soil}));
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.state.gapar.ksat, 2.8889e-6);
  EXPECT_EQ(p.state.gapar.psif, 0.0889);
  EXPECT_EQ(p.state.gapar.ths, 0.43);
  EXPECT_EQ(p.state.wtga1.WTD, 999.0);
  EXPECT_EQ(p.state.wtga2.iswcc, 0);
  EXPECT_EQ(p.state.wtga2.ikuns, 0);
  EXPECT_EQ(p.state.wtga1.alpha, 0.0);
  EXPECT_EQ(p.driver.isat, 1);
  EXPECT_EQ(p.driver.xsat, 1.0);
  EXPECT_EQ(p.out, "");
}

TEST(ParameterFile, SoilConstantsMayRunOverSeveralRecords) {
  const Parsed p =
      parse(records({"1e-6 0.1", "0.4 0 0 0 99", water_table, van_genuchten, mualem, options}));
  EXPECT_EQ(p.state.gapar.ths, 0.4);
  EXPECT_EQ(p.state.wtga2.iswcc, 1);
}

TEST(ParameterFile, AWordInRecordTwoMeansNoWaterTable) {
  const Parsed p = parse(records({soil, "none", van_genuchten}));
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.state.wtga1.WTD, 999.0);
  EXPECT_EQ(p.state.wtga2.iswcc, 0);
  EXPECT_EQ(p.out, "");
}

TEST(ParameterFile, WaterTableDepthDecidesWhetherTheCurvesAreRead) {
  struct Case {
    double wtd;
    bool curves_read;
    const char* shown;
  };
  const Case cases[] = {
      {0.0, true, " Water table depth at (m): 0.000"},
      {9.99, true, " Water table depth at (m): 9.990"},
      {1.2, true, " Water table depth at (m): 1.200"},
      {10.0, false, nullptr},
      {-1.0, false, nullptr},
      {std::numeric_limits<double>::quiet_NaN(), false, nullptr},
  };
  const std::string file = records({soil, "3.5", van_genuchten, mualem, options});
  for (const Case& c : cases) {
    const Parsed p = parse(file, c.wtd);
    EXPECT_EQ(p.status, 0);
    if (std::isnan(c.wtd)) {
      EXPECT_TRUE(std::isnan(p.state.wtga1.WTD));
    } else {
      EXPECT_EQ(p.state.wtga1.WTD, c.wtd);
    }
    EXPECT_EQ(p.state.wtga2.iswcc, c.curves_read ? 1 : 0) << c.wtd;
    EXPECT_EQ(p.out, c.shown ? line(c.shown) : "") << c.wtd;
  }
}

TEST(ParameterFile, VanGenuchtenWithMualem) {
  const Parsed p = parse(records({soil, water_table, van_genuchten, mualem, "2 0.5"}));
  ASSERT_EQ(p.status, 0);
  const Wtga1& c = p.state.wtga1;
  EXPECT_EQ(p.state.wtga2.iswcc, 1);
  EXPECT_EQ(c.thr, 0.078);
  EXPECT_EQ(c.alpha, 3.6);
  EXPECT_EQ(c.vnmvg, 1.56);
  EXPECT_EQ(c.vmmvg, 0.358974);
  EXPECT_EQ(c.hae, 0.0);  // van Genuchten sets no air-entry head
  EXPECT_EQ(p.state.wtga2.ikuns, 1);
  EXPECT_EQ(c.kpar, 0.358974);
  EXPECT_EQ(p.driver.isat, 2);
  EXPECT_EQ(p.driver.xsat, 0.5);
  EXPECT_EQ(p.out, line(" Water table depth at (m): 1.500"));
}

TEST(ParameterFile, BrooksCoreyAirEntryHead) {
  const std::string far_fifth = "2 0.02 13.8 0.592" + std::string(60, ' ') + "0.5";
  struct Case {
    std::string record;
    double hae;
  };
  const Case cases[] = {
      {"2 0.02 13.8 0.592", 1.0 / 13.8},
      {"2 0.02 13.8 0.592 0.0726", 0.0726},
      {"2 0.02 13.8 0.592 -0.0726", 0.0726},  // held as a magnitude
      {far_fifth, 1.0 / 13.8},                // beyond column 72: not seen
  };
  for (const Case& c : cases) {
    const Parsed p = parse(records({soil, water_table, c.record.c_str(), "3 2.5", options}));
    ASSERT_EQ(p.status, 0) << c.record;
    EXPECT_EQ(p.state.wtga2.iswcc, 2);
    EXPECT_EQ(p.state.wtga1.thr, 0.02);
    EXPECT_EQ(p.state.wtga1.alpha, 13.8);
    EXPECT_EQ(p.state.wtga1.vnmvg, 0.592);
    EXPECT_EQ(p.state.wtga1.hae, c.hae) << c.record;
    EXPECT_EQ(p.state.wtga2.ikuns, 3);
    EXPECT_EQ(p.state.wtga1.kpar, 2.5);
  }
}

TEST(ParameterFile, PowerLawConductivityReplacesTheAirEntryHead) {
  const char* bc = "2 0.02 13.8 0.592 0.0726";
  {
    const Parsed p = parse(records({soil, water_table, bc, "2 6.38 13.8 0.08", options}));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.state.wtga1.kpar, 6.38);
    EXPECT_EQ(p.state.wtga1.hcg, 13.8);
    EXPECT_EQ(p.state.wtga1.hae, 0.08);
  }
  {
    const Parsed p = parse(records({soil, water_table, bc, "2 6.38 12.5", options}));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.state.wtga1.hcg, 12.5);
    EXPECT_EQ(p.state.wtga1.hae, 1.0 / 12.5);
    EXPECT_EQ(p.driver.isat, 1);
  }
}

TEST(ParameterFile, UnknownCodesLeaveTheirRecordForTheNextRead) {
  {
    // Conductivity type 4 is not read: the option pair comes from its record.
    const Parsed p = parse(records({soil, water_table, van_genuchten, "4 0.5"}));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.state.wtga2.ikuns, 4);
    EXPECT_EQ(p.state.wtga1.kpar, 0.0);
    EXPECT_EQ(p.driver.isat, 4);
    EXPECT_EQ(p.driver.xsat, 0.5);
    EXPECT_EQ(p.out, line(" Water table depth at (m): 1.500") +
                         line(" !! Missing code for the Unsaturated Hydraulic Conductivity Curve "
                              "Type !!"));
  }
  {
    // An unknown retention code: the conductivity type is its first field,
    // and alpha stays 0.
    const Parsed p = parse(records({soil, water_table, "5 0.1 0.2", mualem, options}));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.state.wtga2.iswcc, 5);
    EXPECT_EQ(p.state.wtga2.ikuns, 5);
    EXPECT_EQ(p.driver.isat, 5);
    EXPECT_EQ(p.driver.xsat, 0.1);
    EXPECT_EQ(p.out, line(" Water table depth at (m): 1.500") + line(" warning: alpha = 0 !!!") +
                         line(" !! Missing code for the soil water characteristic            curve "
                              "type !!") +
                         line(" !! Missing code for the Unsaturated Hydraulic Conductivity Curve "
                              "Type !!"));
  }
}

TEST(ParameterFile, OptionRecordFallsBackToItsDefaults) {
  struct Case {
    const char* record;
    std::int32_t isat;
    double xsat;
  };
  const Case cases[] = {
      {"3 0.25", 3, 0.25},
      {"x 0.25", 1, 1.0},    // not an integer: both defaults
      {"1.5 0.25", 1, 1.0},  // a real for the integer: both defaults
      {"2 abc", 2, 1.0},     // not a real: xsat keeps its default
  };
  for (const Case& c : cases) {
    const Parsed p = parse(records({soil, water_table, van_genuchten, mualem, c.record}));
    EXPECT_EQ(p.status, 0) << c.record;
    EXPECT_EQ(p.driver.isat, c.isat) << c.record;
    EXPECT_EQ(p.driver.xsat, c.xsat) << c.record;
  }
}

TEST(ParameterFile, WarningsInTheirOrder) {
  struct Case {
    std::string retention;
    std::string conductivity;
    std::string warnings;
  };
  const std::string vnmvg = line(" warning: vnmvg<1 !!!");
  const std::string alpha = line(" warning: alpha = 0 !!!");
  const std::string alpha_bc = line(" warning: alpha BC = 0 !!!");
  const Case cases[] = {
      {"1 0.078 3.6 0.8 0.5", mualem, vnmvg},
      {"2 0.02 13.8 0.8", "3 2.5", ""},  // lambda below 1 is fine
      {"1 0.078 NaN 1.56 0.36", mualem, ""},
      {"1 0.078 3.6 nan 0.36", mualem, ""},
      {"1 0.078 -0.0 0.8 0.5", mualem, vnmvg + alpha},
      {"2 0.02 13.8 0.592 0.07", "2 6.38 0", alpha_bc},
      {"2 0.02 13.8 0.592 0.07", "2 6.38 -0.0 0.07", alpha_bc},
      {"2 0.02 13.8 0.592 0.07", "2 6.38 nan 0.07", ""},
  };
  for (const Case& c : cases) {
    const Parsed p =
        parse(records({soil, water_table, c.retention.c_str(), c.conductivity.c_str(), options}));
    EXPECT_EQ(p.status, 0) << c.retention;
    EXPECT_EQ(p.out, line(" Water table depth at (m): 1.500") + c.warnings)
        << c.retention << " / " << c.conductivity;
  }
}

TEST(ParameterFile, UnhandledReadFailuresEndTheRun) {
  struct Case {
    std::string contents;
    int status;
  };
  const Case cases[] = {
      {records({"2.8e-6 0.08 0.43"}), 24},                             // record 1 short
      {records({"2.8e-6 0.08 abc 0 0 0"}), 59},                        // a word in record 1
      {records({soil, water_table, "1.0 0.078 3.6 1.56 0.36"}), 64},   // real type code
      {records({soil, water_table, van_genuchten}), 24},               // no conductivity record
      {records({soil, water_table, van_genuchten, mualem}), 24},       // no option record
      {records({soil, water_table, van_genuchten, mualem, "2"}), 24},  // option real missing
      {records({soil, water_table, "2 0.02 13.8 0.592 abc", "3 2.5", options}), 59},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.contents);
    EXPECT_EQ(p.status, c.status) << c.contents;
  }
}

TEST(ParameterFile, LongLinesAndBinaryBytes) {
  {
    // A record of any length is read through to its values.
    const std::string long_record = std::string(1 << 20, ' ') + soil;
    const Parsed p = parse(long_record + "\n" + std::string(1 << 20, 'x') + "\n");
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.state.gapar.ths, 0.43);
    EXPECT_EQ(p.state.wtga1.WTD, 999.0);  // a long word is no water-table record
  }
  {
    const Parsed p =
        parse(std::string("\x7f"
                          "ELF\0\x01\x02\xff\n",
                          9));
    EXPECT_EQ(p.status, 59);
  }
  {
    const Parsed p = parse("");
    EXPECT_EQ(p.status, 24);
  }
}

TEST(ParameterFile, MissingFileIsDiagnosed) {
  ModelState state;
  DriverValues driver;
  Console console = Console::capturing();
  try {
    read_parameter_file(state, driver, console, "no-such-dir/kolvat.iso");
    ADD_FAILURE() << "opened a missing file";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 29);
  }
  EXPECT_EQ(console.captured(), "");
}

TEST(ParameterFile, ReadsFromAnOpenChannelAndDiagnosesOnItsStream) {
  ModelState state;
  DriverValues driver;
  driver.command_line_wtd = 1.5;
  Console console = Console::capturing();
  read_parameter_file(
      state, driver, console,
      Channel::in_memory(records({soil, water_table, van_genuchten, mualem, options}),
                         parameter_file_unit, parameter_file_name));
  EXPECT_EQ(state.wtga2.ikuns, 1);
  EXPECT_EQ(console.captured(), line(" Water table depth at (m): 1.500"));

  // The failed read of LINE reports where the channel reports.
  testing_support::CapturedStream diagnostics;
  try {
    read_parameter_file(
        state, driver, console,
        Channel::in_memory(records({soil, water_table, "2 0.02 13.8 0.592 abc", "3 2.5"}),
                           parameter_file_unit, parameter_file_name, diagnostics.get()));
    ADD_FAILURE() << "read a word as a real";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 59);
  }
  EXPECT_EQ(diagnostics.text(),
            "kolvat: severe (59): syntax error in a free-form value, unit -1, file internal "
            "buffer\n");
}

}  // namespace
}  // namespace kolvat
