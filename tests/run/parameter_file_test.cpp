// The parameter file: the soil constants, the water-table record that
// decides whether the curve and option records are read, the records' codes
// and defaults, the warnings, and the read failures that end a run.
#include "run/parameter_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "run/run_config.hpp"
#include "support/recording_receiver.hpp"

namespace kolvat {
namespace {

using kolvat::testing::RecordingReceiver;

// What reading one parameter file gave.
struct Parsed {
  // Stays default-constructed when the read fails, so a test must check status before it trusts
  // these values.
  ParameterFile file;
  // Filled through the reference given to the read, so what was reported before a failure is still
  // here afterwards.
  RecordingReceiver events;
  int status = 0;  // 0, or the diagnostic number of the error that ended the read
  std::string diagnostic;
};

// Ends each record, the last included, with a newline. The pointers are used only during the call,
// so a c_str() of a longer-lived string may be passed.
std::string records(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}

// Reads contents from memory under the real file's unit and name, so diagnostics come out as for a
// file on disk. The default depth of 1.5 lies in the range in which the curve records are read.
Parsed parse(const std::string& contents, double command_line_wtd = 1.5) {
  Parsed p;
  Channel channel = Channel::in_memory(contents, parameter_file_unit, parameter_file_name);
  std::variant<ParameterFile, ReadError> read =
      read_parameter_file(channel, command_line_wtd, p.events);
  // get_if gives null when the variant holds a ParameterFile, so the std::get in the other branch
  // cannot throw.
  if (const auto* error = std::get_if<ReadError>(&read)) {
    p.status = diagnostic_number(error->kind);
    p.diagnostic = error->diagnostic();
  } else {
    p.file = std::get<ParameterFile>(read);
  }
  return p;
}

// The events of a read, one a line: the water-table depth, then each warning.
std::string shown(const RecordingReceiver& events) {
  std::string text;
  // The event list holds kinds in order, while the values sit in one vector per kind, so each kind
  // needs its own index. The events water_table, warning, warning take water_tables[0],
  // warnings[0] and warnings[1].
  std::size_t depth = 0;
  std::size_t warning = 0;
  for (const std::string& event : events.events) {
    if (event == "water_table") {
      char value[32];
      // %g drops trailing zeros, so 0.0 is shown as "0" and 9.99 as "9.99", which is how the
      // expected texts are written.
      std::snprintf(value, sizeof value, "%g", events.water_tables[depth++]);
      text += "water table " + std::string(value) + "\n";
    } else if (event == "warning") {
      text += events.warnings[warning++] + "\n";
    } else {
      // Another kind of event becomes text too, so that it spoils the comparison instead of
      // passing unnoticed.
      text += "unexpected " + event + "\n";
    }
  }
  return text;
}

// Record 1 needs six values. The first three are the saturated conductivity, the Green-Ampt
// suction head and the saturated water content.
constexpr const char* soil = "2.8889e-6 0.0889 0.43 0.078 0 0";
// What counts is that this record reads as a number; the depth kept is the one from the command
// line.
constexpr const char* water_table = "1.5";
// Type code 1, then residual water content, alpha, n and m. Here m is 1 - 1/n: 1 - 1/1.56 =
// 0.358974.
constexpr const char* van_genuchten = "1 0.078 3.6 1.56 0.358974";
constexpr const char* mualem = "1 0.358974";
// These values equal the defaults, so a test that must prove the option record was read needs
// another pair, such as "2 0.5".
constexpr const char* options = "1 1.0";

// Adds the newline that shown() puts after each event, so expected lines can be joined with +.
std::string line(const char* text) {
  return std::string(text) + "\n";
}

// The curves a file gave, of the kinds the test expects.
template <class Kind>
const Kind& retention_of(const Parsed& p) {
  // Throws if the file gave another kind, which fails the test. The reference points into p, so p
  // must outlive it.
  return std::get<Kind>(p.file.soil.retention);
}
template <class Kind>
const Kind& conductivity_of(const Parsed& p) {
  return std::get<Kind>(p.file.soil.conductivity);
}

// Needs both curves to be absent; its negation therefore holds as soon as one of them is present.
bool has_no_curves(const Parsed& p) {
  return std::holds_alternative<NoRetention>(p.file.soil.retention) &&
         std::holds_alternative<NoConductivity>(p.file.soil.conductivity);
}

using Rule = SaturatedRate::Rule;

TEST(ParameterFile, OnlyTheSoilConstants) {
  const Parsed p = parse(records({soil}));
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.file.soil.saturated_conductivity, 2.8889e-6);
  EXPECT_EQ(p.file.green_ampt_suction_head, 0.0889);
  EXPECT_EQ(p.file.soil.saturated_water_content, 0.43);
  // The end of the file at record 2 is no error: the depth becomes 999 instead of the 1.5 that
  // parse passes, and no water-table event is sent.
  EXPECT_EQ(p.file.wtd, 999.0);
  EXPECT_FALSE(p.file.has_water_table);
  EXPECT_TRUE(has_no_curves(p));
  EXPECT_EQ(p.file.saturated_rate.rule, Rule::water_table_depth);
  EXPECT_EQ(p.file.saturated_rate.divisor, 1.0);
  EXPECT_EQ(shown(p.events), "");
}

// The read goes on to the next record until it has six values: two from the first, four from the
// second. The 99 left over is dropped with its record; otherwise it would be taken for the water
// table and 1.5 for the retention code.
TEST(ParameterFile, SoilConstantsMayRunOverSeveralRecords) {
  const Parsed p =
      parse(records({"1e-6 0.1", "0.4 0 0 0 99", water_table, van_genuchten, mualem, options}));
  EXPECT_EQ(p.file.soil.saturated_water_content, 0.4);
  EXPECT_TRUE(std::holds_alternative<VanGenuchten>(p.file.soil.retention));
}

TEST(ParameterFile, AWordInRecordTwoMeansNoWaterTable) {
  // No conductivity record follows, so reading the curves here would end with 24. Status 0 shows
  // that they are skipped.
  const Parsed p = parse(records({soil, "none", van_genuchten}));
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.file.wtd, 999.0);
  EXPECT_FALSE(p.file.has_water_table);
  EXPECT_TRUE(has_no_curves(p));
  EXPECT_EQ(shown(p.events), "");
}

TEST(ParameterFile, WaterTableDepthDecidesWhetherTheCurvesAreRead) {
  struct Case {
    double wtd;
    bool curves_read;
    const char* shown;
  };
  // The curves are read from depth 0 up to, but not including, 10. NaN fails every ordered
  // comparison and so falls outside, and a null text means that no water-table line is expected.
  const Case cases[] = {
      {0.0, true, "water table 0"},   {9.99, true, "water table 9.99"},
      {1.2, true, "water table 1.2"}, {10.0, false, nullptr},
      {-1.0, false, nullptr},         {std::numeric_limits<double>::quiet_NaN(), false, nullptr},
  };
  // 3.5 is none of the depths in the cases, so a match with c.wtd shows that the command line's
  // value is kept.
  const std::string file = records({soil, "3.5", van_genuchten, mualem, options});
  for (const Case& c : cases) {
    const Parsed p = parse(file, c.wtd);
    EXPECT_EQ(p.status, 0);
    // NaN is unequal to itself, so EXPECT_EQ would fail even on the right value.
    if (std::isnan(c.wtd)) {
      EXPECT_TRUE(std::isnan(p.file.wtd));
    } else {
      EXPECT_EQ(p.file.wtd, c.wtd);
    }
    // Tells whether record 2 held a number, not whether the depth is in range, so it is true for
    // -1 and 10 as well.
    EXPECT_TRUE(p.file.has_water_table);
    EXPECT_EQ(!has_no_curves(p), c.curves_read) << c.wtd;
    EXPECT_EQ(shown(p.events), c.shown ? line(c.shown) : "") << c.wtd;
  }
}

TEST(ParameterFile, VanGenuchtenWithMualem) {
  const Parsed p = parse(records({soil, water_table, van_genuchten, mualem, "2 0.5"}));
  // Stops here on a failed read, since the std::get calls below would then throw.
  ASSERT_EQ(p.status, 0);
  const VanGenuchten& c = retention_of<VanGenuchten>(p);
  EXPECT_EQ(c.residual_water_content, 0.078);
  EXPECT_EQ(c.alpha, 3.6);
  EXPECT_EQ(c.n, 1.56);
  EXPECT_EQ(c.m, 0.358974);
  EXPECT_EQ(c.air_entry_head, 0.0);  // van Genuchten sets no air-entry head
  EXPECT_EQ(conductivity_of<Mualem>(p).m, 0.358974);
  EXPECT_EQ(p.file.saturated_rate.rule, Rule::saturated_conductivity);
  EXPECT_EQ(p.file.saturated_rate.divisor, 0.5);
  EXPECT_EQ(shown(p.events), line("water table 1.5"));
}

TEST(ParameterFile, BrooksCoreyAirEntryHead) {
  // The first four values fill columns 1 to 17 and the blanks run to column 77, so 0.5 starts in
  // column 78.
  const std::string far_fifth = "2 0.02 13.8 0.592" + std::string(60, ' ') + "0.5";
  struct Case {
    std::string record;
    double hae;
  };
  // With no fifth value the head is 1/alpha: 1/13.8 is about 0.07246, close to the 0.0726 given
  // outright but still told apart by the exact comparison.
  const Case cases[] = {
      {"2 0.02 13.8 0.592", 1.0 / 13.8},
      {"2 0.02 13.8 0.592 0.0726", 0.0726},
      {"2 0.02 13.8 0.592 -0.0726", 0.0726},  // held as a magnitude
      {far_fifth, 1.0 / 13.8},                // beyond column 72: not seen
  };
  for (const Case& c : cases) {
    const Parsed p = parse(records({soil, water_table, c.record.c_str(), "3 2.5", options}));
    ASSERT_EQ(p.status, 0) << c.record;
    const BrooksCorey& bc = retention_of<BrooksCorey>(p);
    EXPECT_EQ(bc.residual_water_content, 0.02);
    EXPECT_EQ(bc.alpha, 13.8);
    EXPECT_EQ(bc.pore_size_index, 0.592);
    EXPECT_EQ(bc.air_entry_head, c.hae) << c.record;
    EXPECT_EQ(conductivity_of<GardnerExponential>(p).alpha, 2.5);
  }
}

TEST(ParameterFile, PowerLawConductivityReplacesTheAirEntryHead) {
  const char* bc = "2 0.02 13.8 0.592 0.0726";
  {
    const Parsed p = parse(records({soil, water_table, bc, "2 6.38 13.8 0.08", options}));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(conductivity_of<PowerLaw>(p).exponent, 6.38);
    // The conductivity record's own third value, 0.08, displaces the 0.0726 that the retention
    // record had set.
    EXPECT_EQ(retention_of<BrooksCorey>(p).air_entry_head, 0.08);
  }
  {
    const Parsed p = parse(records({soil, water_table, bc, "2 6.38 12.5", options}));
    ASSERT_EQ(p.status, 0);
    // Without that third value the head comes from this record's alpha, 12.5, and not from the
    // retention record's 13.8.
    EXPECT_EQ(retention_of<BrooksCorey>(p).air_entry_head, 1.0 / 12.5);
    EXPECT_EQ(p.file.saturated_rate.rule, Rule::water_table_depth);
  }
  {
    // Under van Genuchten too: the one air-entry head of the soil.
    const Parsed p = parse(records({soil, water_table, van_genuchten, "2 6.38 12.5", options}));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(retention_of<VanGenuchten>(p).air_entry_head, 1.0 / 12.5);
  }
}

TEST(ParameterFile, UnknownCodesLeaveTheirRecordForTheNextRead) {
  {
    // Conductivity type 4 is not read: the option pair comes from its record.
    const Parsed p = parse(records({soil, water_table, van_genuchten, "4 0.5"}));
    ASSERT_EQ(p.status, 0);
    // Type 4 still selects this kind, but its parameters are not read and stay 0.
    const GardnerRational& rational = conductivity_of<GardnerRational>(p);
    EXPECT_EQ(rational.head_scale, 0.0);
    EXPECT_EQ(rational.exponent, 0.0);
    EXPECT_EQ(p.file.saturated_rate.rule, Rule::fixed_fraction);  // isat 4
    EXPECT_EQ(p.file.saturated_rate.divisor, 0.5);
    EXPECT_EQ(shown(p.events),
              line("water table 1.5") +
                  line("!! Missing code for the Unsaturated Hydraulic Conductivity Curve "
                       "Type !!"));
  }
  {
    // An unknown retention code: the conductivity type is its first field,
    // and alpha stays 0.
    const Parsed p = parse(records({soil, water_table, "5 0.1 0.2", mualem, options}));
    ASSERT_EQ(p.status, 0);
    EXPECT_TRUE(has_no_curves(p));
    EXPECT_EQ(p.file.saturated_rate.rule, Rule::fixed_fraction);  // isat 5
    EXPECT_EQ(p.file.saturated_rate.divisor, 0.1);
    EXPECT_EQ(shown(p.events),
              line("water table 1.5") + line("warning: alpha = 0 !!!") +
                  line("!! Missing code for the soil water characteristic            curve "
                       "type !!") +
                  line("!! Missing code for the Unsaturated Hydraulic Conductivity Curve "
                       "Type !!"));
  }
}

TEST(ParameterFile, OptionRecordFallsBackToItsDefaults) {
  struct Case {
    const char* record;
    Rule rule;
    double divisor;
  };
  // Codes 1 and 2 have rules of their own, and the other integers tried here give the fixed
  // fraction. What was read before a bad value is kept: "2 abc" keeps rule 2 and takes the divisor
  // 1.0.
  const Case cases[] = {
      {"3 0.25", Rule::fixed_fraction, 0.25},
      {"-1 0.25", Rule::fixed_fraction, 0.25},
      {"1 0.25", Rule::water_table_depth, 0.25},
      {"x 0.25", Rule::water_table_depth, 1.0},      // not an integer: both defaults
      {"1.5 0.25", Rule::water_table_depth, 1.0},    // a real for the integer: both defaults
      {"2 abc", Rule::saturated_conductivity, 1.0},  // not a real: xsat keeps its default
  };
  for (const Case& c : cases) {
    const Parsed p = parse(records({soil, water_table, van_genuchten, mualem, c.record}));
    EXPECT_EQ(p.status, 0) << c.record;
    EXPECT_EQ(p.file.saturated_rate.rule, c.rule) << c.record;
    EXPECT_EQ(p.file.saturated_rate.divisor, c.divisor) << c.record;
  }
}

TEST(ParameterFile, WarningsInTheirOrder) {
  struct Case {
    std::string retention;
    std::string conductivity;
    std::string warnings;
  };
  const std::string vnmvg = line("warning: vnmvg<1 !!!");
  const std::string alpha = line("warning: alpha = 0 !!!");
  const std::string alpha_bc = line("warning: alpha BC = 0 !!!");
  // The n below 1 warning belongs to van Genuchten and comes before the alpha one. Negative zero
  // equals zero and so warns, while NaN compares false and gives no warning. The BC warning looks
  // at the alpha of the power-law record.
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
    EXPECT_EQ(shown(p.events), line("water table 1.5") + c.warnings)
        << c.retention << " / " << c.conductivity;
  }
}

TEST(ParameterFile, UnhandledReadFailuresEndTheRun) {
  struct Case {
    std::string contents;
    int status;
  };
  // 24 stands where values run out, 59 where a word replaces a number, 64 where a real replaces an
  // integer. Option values may be malformed and fall back to defaults, but they may not be
  // missing. The fifth Brooks-Corey value is the reverse: it may be missing, but not malformed.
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
    EXPECT_EQ(p.file.soil.saturated_water_content, 0.43);
    EXPECT_EQ(p.file.wtd, 999.0);  // a long word is no water-table record
  }
  {
    // The length is given because the text holds a zero byte, at which a plain conversion would
    // stop. The literal is split because E is a hex digit and would otherwise join the \x7f
    // escape.
    const Parsed p =
        parse(std::string("\x7f"
                          "ELF\0\x01\x02\xff\n",
                          9));
    EXPECT_EQ(p.status, 59);
  }
  {
    // Unlike record 2, record 1 must be there, so an empty file is an error.
    const Parsed p = parse("");
    EXPECT_EQ(p.status, 24);
  }
}

// The record after the conductivity record is read from a buffer: its
// failure names the buffer.
TEST(ParameterFile, AFailedBufferReadNamesTheInternalBuffer) {
  // No option record follows, yet the status is 59 and not 24: the bad fifth value is met before
  // the options are looked for. It stands in column 19, after 17 columns of values and a blank.
  const Parsed p = parse(records({soil, water_table, "2 0.02 13.8 0.592 abc", "3 2.5"}));
  EXPECT_EQ(p.status, 59);
  EXPECT_EQ(p.diagnostic,
            "kolvat: severe (59): syntax error in a free-form value, unit -1, file internal "
            "buffer, record 3 of kolvat.iso, column 19, at 'abc'");
  // The water-table line came before the failure; the warnings never came.
  EXPECT_EQ(shown(p.events), line("water table 1.5"));
}

TEST(ParameterFile, FailuresInTheFileNameIt) {
  // The word starts in column 13, after "2.8e-6", "0.08" and a blank behind each. Here the unit
  // and name are those that parse gave the channel.
  const Parsed p = parse(records({"2.8e-6 0.08 abc 0 0 0"}));
  EXPECT_EQ(p.diagnostic,
            "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, "
            "record 1, column 13, at 'abc'");
}

}  // namespace
}  // namespace kolvat
