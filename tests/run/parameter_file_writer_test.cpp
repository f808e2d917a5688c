// The parameter-file writer against the reader: every shipped soil written
// from the values read gives its file back byte for byte, each kind's
// records as the format lays them out, and the soils no file holds refused.
#include "run/parameter_file_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <variant>

namespace kolvat {
namespace {

// Takes soils both ways between text and ParameterFile and compares the results as text. read_text
// reads from memory with the depth 1.5, and its std::get throws when the read gives an error,
// which fails the test. written turns the writer's text or its refusal into one string, while
// written_text accepts the text alone. The soils come from the example directories or from
// soil_of, whose fixed values reappear in the first record that EachKindHasItsRecords expects. The
// last test checks the forms of single numbers without a soil.
ParameterFile read_text(const std::string& text) {
  Channel channel = Channel::in_memory(text, parameter_file_unit, "kolvat.iso");
  RunReceiver quiet;
  return std::get<ParameterFile>(read_parameter_file(channel, 1.5, quiet));
}

// The prefix "refused: " keeps a refusal apart from records, so a test can compare either result
// with one EXPECT_EQ, and an unexpected refusal shows its reason in the failure.
std::string written(const ParameterFile& file) {
  const auto text = write_parameter_file(file);
  if (const auto* refused = std::get_if<UnwritableSoil>(&text)) return "refused: " + refused->why;
  return std::get<std::string>(text);
}

TEST(ParameterFileWriter, EveryShippedSoilIsWrittenBackByteForByte) {
  int soils = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(KOLVAT_SOURCE_DIR) / "examples")) {
    const auto path = entry.path() / "kolvat.iso";
    if (!std::filesystem::is_regular_file(path)) continue;
    // Binary mode keeps the line ends as they are on disk; a text-mode read on Windows would turn
    // CR LF into LF and hide a difference.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(written(read_text(text.str())), text.str()) << path;
    ++soils;
  }
  // Entries without a kolvat.iso are skipped, so without this floor a wrong or emptied directory
  // would pass with nothing compared.
  EXPECT_GE(soils, 3);
}

std::string written_text(const ParameterFile& file) {
  return std::get<std::string>(write_parameter_file(file));
}

// 1e-6 and 0.4 become the first and third values of the first record. A rate left out is the
// default SaturatedRate, which the cases below expect as the record "1 1.0".
ParameterFile soil_of(RetentionParameters retention, ConductivityParameters conductivity,
                      SaturatedRate rate = {}) {
  ParameterFile file;
  file.soil = {1e-6, 0.4, retention, conductivity};
  file.saturated_rate = rate;
  return file;
}

struct RecordCase {
  const char* name;
  ParameterFile file;
  const char* records;  // the records after the water-table record
};

TEST(ParameterFileWriter, EachKindHasItsRecords) {
  using Rule = SaturatedRate::Rule;
  const RecordCase cases[] = {
      {"van Genuchten, Mualem", soil_of(VanGenuchten{0.05, 2.0, 1.25, 0.2}, Mualem{0.2}),
       "1 0.05 2.0 1.25 0.2\n1 0.2\n1 1.0\n"},
      // The default hae, 1/alpha, written: it reads back as the same double.
      {"Brooks-Corey, default hae",
       soil_of(BrooksCorey{0.05, 3.0, 0.5, 1.0 / 3.0}, PowerLaw{7.0},
               {Rule::saturated_conductivity, 0.5}),
       "2 0.05 3.0 0.5 0.3333333333333333\n2 7.0 3.0 0.3333333333333333\n2 0.5\n"},
      {"Brooks-Corey, Gardner",
       soil_of(BrooksCorey{0.05, 4.0, 0.5, 0.3}, GardnerExponential{1.5},
               {Rule::fixed_fraction, 1.0}),
       "2 0.05 4.0 0.5 0.3\n3 1.5\n3 1.0\n"},
      // A van Genuchten air-entry head goes in the power law's record.
      {"van Genuchten, power law", soil_of(VanGenuchten{0.05, 2.0, 1.5, 0.5, 0.2}, PowerLaw{7.0}),
       "1 0.05 2.0 1.5 0.5\n2 7.0 2.0 0.2\n1 1.0\n"},
      {"van Genuchten without hae, power law",
       soil_of(VanGenuchten{0.05, 2.0, 1.5, 0.5, 0.0}, PowerLaw{7.0}),
       "1 0.05 2.0 1.5 0.5\n2 7.0 2.0 0.0\n1 1.0\n"},
  };
  for (const RecordCase& c : cases) {
    const std::string text = written(c.file);
    // The inner find stops at the first line's end and the outer one at the second's, so the
    // substring is the first two records with their line ends. The 0.05 is the first value of the
    // retention curve, so a new case must keep it or this text no longer fits.
    ASSERT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "1e-6 0.0 0.4 0.05 0.0 0.0\n1.5\n")
        << c.name;
    // The first "1.5\n" is the water-table record, as the assertion above has made sure, and 4 is
    // its length. The Gardner case has a second one in "3 1.5\n", which the search does not reach.
    EXPECT_EQ(text.substr(text.find("1.5\n") + 4), c.records) << c.name;
    // Read back, it is the same soil.
    const ParameterFile back = read_text(text);
    EXPECT_EQ(written(back), text) << c.name;
  }
}

TEST(ParameterFileWriter, LeavesOutAnOptionalLastValueForTheReadersDefault) {
  // With alpha 0.0 the default differs from the stored head of 0.0, so the value read back shows
  // whether the reader filled it in: this round trip does not keep the head.
  ParameterFile file = soil_of(BrooksCorey{0.05, 0.0, 0.5, 0.0}, PowerLaw{7.0});
  const auto text = write_parameter_file(file, {.optional_last = true});
  // The name hides the function written for the rest of this test, so the last check calls
  // written_text. The reference points into text, which must outlive it.
  const std::string& written = std::get<std::string>(text);
  EXPECT_EQ(written.substr(written.find("1.5\n") + 4), "2 0.05 0.0 0.5\n2 7.0 0.0\n1 1.0\n");
  // The reader's default: 1 / alpha, here inf, which no record could hold.
  const ParameterFile back = read_text(written);
  const auto& bc = std::get<BrooksCorey>(back.soil.retention);
  EXPECT_EQ(bc.air_entry_head, std::numeric_limits<double>::infinity());
  // A van Genuchten curve has no optional value to leave out.
  file = soil_of(VanGenuchten{0.05, 2.0, 1.5, 0.5, 0.0}, PowerLaw{7.0});
  // The conductivity record keeps its final 0.0 here, as in "2 7.0 2.0 0.0" above, although the
  // same option shortened the power-law record of the Brooks-Corey soil.
  EXPECT_EQ(std::get<std::string>(write_parameter_file(file, {.optional_last = true})),
            written_text(file));
}

TEST(ParameterFileWriter, RefusesWhatNoFileHolds) {
  EXPECT_EQ(written(soil_of(VanGenuchten{0.05, 2.0, 1.5, 0.5}, GardnerRational{0.5, 2.0})),
            "refused: the parameter file has no record for the conductivity curve "
            "GardnerRational");
  EXPECT_EQ(written(soil_of(NoRetention{}, Mualem{0.5})),
            "refused: the parameter file has no record for the retention curve NoRetention");
  // The same curve with the head 0.2 is written when PowerLaw{7.0} goes with it, as "2 7.0 2.0
  // 0.2"; Mualem's record has one value after its kind and no place for the head.
  EXPECT_EQ(written(soil_of(VanGenuchten{0.05, 2.0, 1.5, 0.5, 0.2}, Mualem{0.5})),
            "refused: the parameter file gives the VanGenuchten curve an air_entry_head only "
            "with the power-law conductivity, whose record sets it");
}

// Plain decimals carry a point, so 1.0 is "1.0", while an exponent form such as "1e22" needs none
// and has no plus sign or padding zeros. The pairs 1e-4 and 9.5e-5, and 123456789012345.0 and
// 1e16, lie on either side of the change between the two forms.
TEST(ParameterFileWriter, NumbersAreTheShortestThatReadBack) {
  const std::pair<double, const char*> numbers[] = {
      {1.0, "1.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {2.5e-7, "2.5e-7"},
      {1e22, "1e22"},
      {1e-4, "0.0001"},
      {9.5e-5, "9.5e-5"},
      {1e16, "1e16"},
      {123456789012345.0, "123456789012345.0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {5.833333333333333e-5, "5.833333333333333e-5"},
      {-1.5e300, "-1.5e300"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& [value, text] : numbers) {
    // The function appends, so each number needs a fresh string.
    std::string out;
    append_parameter_number(out, value);
    EXPECT_EQ(out, text);
  }
}

}  // namespace
}  // namespace kolvat
