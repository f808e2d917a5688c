// The manifest: every kind of bad record, reported as FILE:LINE:COLUMN with
// what is wrong, before anything runs; and a good manifest read back.
#include "batch/manifest.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "batch/manifest_numbers.hpp"
#include "batch/manifest_run.hpp"
#include "batch/result_csv.hpp"
#include "batch_test_support.hpp"

namespace kolvat::batch {
namespace {

using testing::WorkingFolder;
using testing::write_text;

const std::string header = "id,soil,wtd,rain,setim\n";

std::string check_error(const std::string& manifest) {
  write_text("m.csv", manifest);
  try {
    check_manifest("m.csv", "m.csv");
  } catch (const ManifestError& error) {
    return error.what();
  }
  return "no error";
}

TEST(Manifest, EveryBadRecordIsReportedAtItsLineAndColumn) {
  const WorkingFolder folder("manifest-errors");
  std::filesystem::create_directory("loam");
  struct Case {
    std::string manifest;
    std::string error;
  };
  std::vector<Case> cases = {
      {"", "m.csv:1:1: empty manifest, no header"},
      {"id,soil,depth,rain,setim\n",
       "m.csv:1:1: the header has no column wtd: it is 'id,soil,depth,rain,setim'; a manifest's "
       "header names id, soil, wtd, rain and setim (setim may be left out), in any order and "
       "case"},
      {header + "a,loam,1.5,5e-6\n", "m.csv:2:12: expected 5 fields, as the header has, found 4"},
      {header + "a,loam,1.5,5e-6,,x\n",
       "m.csv:2:18: expected 5 fields, as the header has, found 6"},
      // A blank is no blank line.
      {header + " \n", "m.csv:2:1: expected 5 fields, as the header has, found 1"},
      // Columns of the user's own after the five: each record has them all,
      // and none takes the name of a column of runs.csv or another's.
      {"id,soil,wtd,rain,setim,site\na,loam,1.5,5e-6,\n",
       "m.csv:2:17: expected 6 fields, as the header has, found 5"},
      {"id,soil,wtd,rain,setim,site,status\n",
       "m.csv:1:29: column 'status' is a column of runs.csv already; give the manifest's own "
       "column another name"},
      {"id,soil,wtd,rain,setim,wtd_m\n",
       "m.csv:1:24: column 'wtd_m' is a column of runs.csv already; give the manifest's own "
       "column another name"},
      {"id,soil,wtd,rain,setim,site,site\n",
       "m.csv:1:29: column 'site' is named twice (columns 6 and 7)"},
      {"id,soil,wtd,rain,setim,rain\n",
       "m.csv:1:24: column 'rain' is named twice (columns 4 and 6)"},
      {"id,soil,wtd,rain,setim,,x\n", "m.csv:1:24: column 6 has no name"},
      {"ID,soil,wtd,rain,setim,Id\n", "m.csv:1:24: column 'id' is named twice (columns 1 and 6)"},
      {header + ",loam,1.5,5e-6,\n", "m.csv:2:1: empty id"},
      {header + "a/b,loam,1.5,5e-6,\n",
       "m.csv:2:1: id 'a/b' holds '/'; ids are made of A-Z a-z 0-9 . _ -"},
      {header + "a,clay,1.5,5e-6,\n",
       "m.csv:2:3: soil 'clay' does not exist; did you mean example:clay?"},
      {header + "a,clayey,1.5,5e-6,\n", "m.csv:2:3: soil 'clayey' does not exist"},
      {header + "a,,1.5,5e-6,\n", "m.csv:2:3: empty soil"},
      {header + "a,loam,abc,5e-6,\n", "m.csv:2:8: wtd: 'abc' is not a number"},
      {header + "a,loam,1.5,,\n", "m.csv:2:12: rain: empty, a number is needed"},
      // One field may not give the value of the next, as kolvat's joined
      // arguments would let it.
      {header + "a,loam,\"1,2\",5e-6,\n",
       "m.csv:2:8: wtd: '1,2' is not one number; decimals take a point"},
      {header + "a,loam,1.5,5e-6,2*3\n", "m.csv:2:17: setim: '2*3' is not one number"},
      {header + "a,loam,1.5,5e-6, 3\n", "m.csv:2:17: setim: ' 3' is not one number"},
      {header + "a,loam,1.5,\"5e-6,\n", "m.csv:2:12: quoted field not closed"},
      // Numbers that the input checks refuse.
      {header + "a,loam,nan,5e-6,\n", "m.csv:2:8: wtd: nan m: not a finite number"},
      {header + "a,loam,1.5,NaN,\n", "m.csv:2:12: rain: nan m/s: not a finite number"},
      {header + "a,loam,1.5,-Inf,\n", "m.csv:2:12: rain: -inf m/s: not a finite number"},
      {header + "a,loam,1.5,-5e-6,\n",
       "m.csv:2:12: rain: -5e-06 m/s: a rainfall intensity cannot be negative (0: ponded from "
       "the start)"},
      {header + "a,loam,1.5,5e-6,-100\n",
       "m.csv:2:17: setim: -100 s: a time cannot be negative: times count from the start of the "
       "rain"},
      {header + "a,loam,1.5,5e-6,infinity\n", "m.csv:2:17: setim: inf s: not a finite number"},
      {header + "a,loam,1.5,5e-6,\nb,loam,1.5,5e-6,\na,loam,1,1e-6,\n",
       "m.csv:4:1: id 'a' is already used on line 2"},
      // Two ids that differ only in case would share one report file where
      // case is ignored.
      {header + "Loam_1,loam,1.5,5e-6,\nb,loam,1.5,5e-6,\nloam_1,loam,1,1e-6,\n",
       "m.csv:4:1: id 'loam_1' differs from the id 'Loam_1' of line 2 only in case; their report "
       "files would be one file where case is ignored (Windows, macOS), so make the ids differ "
       "otherwise"},
      // The system would cut a name at its NUL: a soil other than the one
      // named would be read.
      {header + std::string("a,\"loam\0x\",1.5,5e-6,\n", 21),
       "m.csv:2:3: soil 'loam\\x00x' holds the control character \\x00 (byte 5); name a "
       "parameter file or folder without one"},
      {header + "a,\"lo\nam\",1.5,5e-6,\n",
       "m.csv:2:3: soil 'lo\\x0Aam' holds the control character \\x0A (byte 3); name a "
       "parameter file or folder without one"},
      // The first bad line is the one reported.
      {header + "a,loam,1.5,5e-6,\nb,loam,x,5e-6,\nc,clay,1,1,\n",
       "m.csv:3:8: wtd: 'x' is not a number"},
      // An id names a file: it fits a file name, and what a terminal must
      // not see (a NUL, an escape sequence) is shown escaped, never sent.
      {header + std::string(252, 'i') + ",loam,1.5,5e-6,\n",
       "m.csv:2:1: id '" + std::string(60, 'i') +
           "...' has 252 bytes; ids have at most 251, so that its report's file name fits the "
           "file system"},
      {header + "a\x1b[2Jb,loam,1.5,5e-6,\n",
       "m.csv:2:1: id 'a\\x1B[2Jb' holds '\\x1B'; ids are made of A-Z a-z 0-9 . _ -"},
      {header + std::string("a\0b", 3) + ",loam,1.5,5e-6,\n",
       "m.csv:2:1: id 'a\\x00b' holds '\\x00'; ids are made of A-Z a-z 0-9 . _ -"},
      {header + "a,loam,1.5,5e-6\x1b,\n", "m.csv:2:12: rain: '5e-6\\x1B' is not one number"},
      // A NUL in a soil would cut its name where the file is opened.
      {header + "a," + std::string("loam\0x", 6) + ",1.5,5e-6,\n",
       "m.csv:2:3: soil 'loam\\x00x' holds the control character \\x00 (byte 5); name a parameter "
       "file or folder without one"},
      // A field or a record too long to be one is refused where it starts.
      {header + "a,loam," + std::string(5000, '1') + ",5e-6,\n",
       "m.csv:2:8: a field longer than 4096 bytes, starting '11111111111111111111...'"},
  };
  EXPECT_EQ(check_error(header + std::string(251, 'i') + ",loam,1.5,5e-6,\n"), "no error");
  EXPECT_EQ(check_error("id,soil,wtd,rain,setim,site,sample\na,loam,1.5,5e-6,,\"North, 4\",7\n"),
            "no error");
#if !defined(_WIN32)
  std::filesystem::create_symlink("loop", "loop");
  cases.push_back(
      {header + "a,loop,1.5,5e-6,\n", "m.csv:2:3: soil 'loop' is a loop of symbolic links"});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(check_error(c.manifest), c.error) << c.manifest;
  }
}

// A manifest of storms: each run gives a rain or a storm, never both; a
// storm file is refused with its own line and rule, at the manifest's line
// that names it, before any run; a depression storage is a storm run's.
TEST(Manifest, StormRunsAreCheckedWholeStormFilesIncluded) {
  const WorkingFolder folder("manifest-storms");
  std::filesystem::create_directory("loam");
  write_text("block.csv", "time_min,rain_mm_h\n0,30\n30,0\n");
  write_text("semicolons.csv", "time_s;rain_m_s\n0;1e-6\n");
  write_text("late.csv", "time_s,rain_m_s\n0,1e-6\n60,0\n30,1e-6\n");
  std::filesystem::create_directory("folder.csv");
  const std::string storms = "id,soil,wtd,rain,setim,storm,depression_storage\n";
  struct Case {
    std::string manifest;
    std::string error;
  };
  const Case cases[] = {
      {storms + "a,loam,1.5,5e-6,,block.csv,\n",
       "m.csv:2:18: a run gives a rain or a storm, never both: this one gives the rain '5e-6' "
       "and the storm 'block.csv'"},
      {storms + "a,loam,1.5,,,,\n",
       "m.csv:2:14: a run gives a rain or a storm: this one gives "
       "neither"},
      {storms + "a,loam,1.5,,600,block.csv,\n",
       "m.csv:2:13: a storm run with a setim: a storm run gives its rows at the storm's events "
       "and at --times; leave its setim empty"},
      {storms + "a,loam,1.5,5e-6,,,0.002\n",
       "m.csv:2:19: depression_storage '0.002' for a run of constant rain: a depression storage "
       "is a storm run's; leave it empty"},
      {storms + "a,loam,1.5,,,block.csv,-0.002\n",
       "m.csv:2:24: depression_storage: '-0.002' is negative; a depth of surface water is at "
       "least 0"},
      {storms + "a,loam,1.5,,,block.csv,1,5\n",
       "m.csv:2:26: expected 7 fields, as the header has, found 8"},
      {storms + "a,loam,1.5,,,missing.csv,\n",
       "m.csv:2:14: storm 'missing.csv' is refused: missing.csv: no such file"},
      {storms + "a,loam,1.5,,,folder.csv,\n",
       "m.csv:2:14: storm 'folder.csv' is refused: folder.csv: a directory, not a regular file"},
      {storms + "a,loam,1.5,,,block.csv,\nb,loam,1.5,,,semicolons.csv,\n",
       "m.csv:3:14: storm 'semicolons.csv' is refused: semicolons.csv:1: the header "
       "\"time_s;rain_m_s\" separates its columns with semicolons; a storm file separates them "
       "with commas, and writes decimals with a point"},
      {storms + "a,loam,1.5,,,late.csv,\n",
       "m.csv:2:14: storm 'late.csv' is refused: late.csv:4: time \"30\" is not later than the "
       "time of line 3; the steps' times increase"},
      {"id,soil,wtd,depression_storage\n",
       "m.csv:1:13: a depression_storage column without a storm column: a depression storage is "
       "a storm run's; name each run's storm file in a column storm"},
      {"id,soil,wtd,storm,total_F_m\n",
       "m.csv:1:19: column 'total_F_m' is a column of runs.csv already; give the manifest's own "
       "column another name"},
  };
  for (const Case& c : cases) EXPECT_EQ(check_error(c.manifest), c.error) << c.manifest;
  // A manifest without storms keeps the storm columns' names for its own.
  EXPECT_EQ(check_error("id,soil,wtd,rain,total_F_m\na,loam,1.5,5e-6,1\n"), "no error");

  // The rain column may be left out; each storm file is read once, and a
  // storm run's depression storage is 0 where its field is empty.
  write_text("m.csv",
             "id,soil,wtd,storm,depression_storage\na,loam,1.5,block.csv,\n"
             "b,loam,1,block.csv,0.002\n");
  const ManifestCheck check = check_manifest("m.csv", "m.csv");
  EXPECT_TRUE(check.storms);
  EXPECT_EQ(check.first_storm_line, 2);
  EXPECT_EQ(check.storm_files.table(),
            "storm,steps,bytes,fnv1a64\nblock.csv,2,29,"
            "b682696225f47f7f\n");
  ManifestStream stream("m.csv", check);
  ManifestEntry entry;
  std::vector<double> storages;
  while (stream.next(entry)) {
    const SweepRun run =
        run_of(entry, ParameterSource::file("loam"), check.storm_files.find(entry.storm));
    ASSERT_TRUE(run.storm);
    EXPECT_EQ(run.storm->steps()[0].rain, 30 / 3.6e6);
    EXPECT_EQ(run.storm_name, "block.csv");
    EXPECT_EQ(std::get<RunArguments>(run.arguments).wtd, entry.id == "a" ? 1.5 : 1.0);
    storages.push_back(run.depression_storage);
  }
  EXPECT_EQ(storages, (std::vector<double>{0.0, 0.002}));
}

// A manifest's columns are found by name, in any case and order: a table
// written by pandas' to_csv() (its index first, without a name), setim
// left out, the user's own columns anywhere.
TEST(Manifest, ColumnsInAnyOrderAndCaseReadTheSameRuns) {
  const WorkingFolder folder("manifest-columns");
  std::filesystem::create_directory("loam");
  const auto runs = [](const std::string& manifest) {
    write_text("m.csv", manifest);
    const ManifestCheck check = check_manifest("m.csv", "m.csv");
    ManifestStream stream("m.csv", check);
    ManifestEntry entry;
    std::string seen;
    for (const std::string& name : check.extra_columns) seen += "[" + name + "]";
    while (stream.next(entry)) {
      seen += " " + entry.id + " " + entry.soil + " " + entry.wtd + " " + entry.rain + " (" +
              entry.setim + ")";
      for (const std::string& field : entry.extra) seen += " " + field;
    }
    return seen;
  };
  const std::string expected = "[site] a loam 1.5 5e-6 () N b loam 1 2e-6 (600) S";
  EXPECT_EQ(runs("id,soil,wtd,rain,setim,site\na,loam,1.5,5e-6,,N\nb,loam,1,2e-6,600,S\n"),
            expected);
  EXPECT_EQ(runs(",id,soil,wtd,rain,setim,site\n0,a,loam,1.5,5e-6,,N\n1,b,loam,1,2e-6,600,S\n"),
            expected);
  EXPECT_EQ(runs("Site,RAIN,Setim,Soil,ID,WTD\nN,5e-6,,loam,a,1.5\nS,2e-6,600,loam,b,1\n"),
            "[Site] a loam 1.5 5e-6 () N b loam 1 2e-6 (600) S");
  EXPECT_EQ(runs("id,soil,wtd,rain\na,loam,1.5,5e-6\n"), " a loam 1.5 5e-6 ()");
}

TEST(Manifest, AGoodManifestIsReadBackInOrder) {
  const WorkingFolder folder("manifest-good");
  std::filesystem::create_directory("loam");
  write_text("loam.iso", "");
  // Every number form the free-form reader takes, a quoted soil, CR LF,
  // blank lines.
  const std::string manifest =
      "id,soil,wtd,rain,setim\r\n"
      "A-1.x_y,loam,1.5D+2,5e-6,\r\n"
      "\r\n"
      "b,\"loam.iso\",.5,1.5-3,3600\r\n"
      "c,loam/,-1.,0,0\r\n"
      "\n";
  write_text("m.csv", manifest);
  const ManifestCheck check = check_manifest("m.csv", "m.csv");
  EXPECT_EQ(check.runs, 3u);

  ManifestStream stream("m.csv", check);
  ManifestEntry entry;
  std::vector<std::string> seen;
  while (stream.next(entry)) {
    seen.push_back(std::to_string(entry.index) + " " + std::to_string(entry.line) + " " + entry.id +
                   " " + parameter_file_of(entry.soil) + " " + entry.wtd + " " + entry.rain + " [" +
                   entry.setim + "]");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "0 2 A-1.x_y loam/kolvat.iso 1.5D+2 5e-6 []",
                      "1 4 b loam.iso .5 1.5-3 [3600]",
                      "2 5 c loam/kolvat.iso -1. 0 [0]",
                  }));
}

// The runs are streamed from a copy of the checked bytes, a block at a
// time, each block found to be the bytes checked before any of its runs is
// given: a copy changed after the check gives the runs of the blocks before
// the change, then an error, never a run of the changed bytes.
TEST(Manifest, TheStreamGivesOnlyRunsOfTheCheckedBytes) {
  const WorkingFolder folder("manifest-stream");
  std::filesystem::create_directory("s");
  std::string manifest = header;
  for (int i = 0; i < 2500; ++i) {
    manifest += 'r';  // not "r" + std::to_string(i): g++ 12 warns wrongly of it (-Wrestrict)
    manifest += std::to_string(i) + ",s,1,1e-6,\n";
  }
  write_text("m.csv", manifest);
  const ManifestCheck check = check_manifest("m.csv", "m.csv");
  ASSERT_EQ(check.runs, 2500u);
  const auto streamed = [&](const std::string& copy) {
    write_text("copy.csv", copy);
    ManifestStream stream("copy.csv", check);
    ManifestEntry entry;
    std::size_t runs = 0;
    try {
      while (stream.next(entry)) ++runs;
    } catch (const ManifestError& error) {
      return std::to_string(runs) + " then " + error.what();
    }
    return std::to_string(runs);
  };
  EXPECT_EQ(streamed(manifest), "2500");
  const std::string changed_at_1500 = "r1500,s,1,2e-6,";
  std::string copy = manifest;
  copy.replace(copy.find("r1500,"), changed_at_1500.size(), changed_at_1500);
  EXPECT_EQ(streamed(copy),
            "1024 then copy.csv: the batch's copy of its manifest is not what was checked "
            "(lines 1026 to 2049); the batch stops");
  copy = manifest;
  copy.replace(copy.find("r10,s,1"), 7, "r10,s");  // three fields, a byte of it lost
  EXPECT_EQ(streamed(copy).substr(0, 7), "0 then ");
  EXPECT_EQ(streamed(manifest.substr(0, manifest.size() - 20)).substr(0, 10), "2048 then ");
}

// example:NAME is a shipped soil, found wherever the manifest is; a name
// that is not one, or that tries to be a path, is refused at the check.
TEST(Manifest, ShippedSoilsByName) {
  const WorkingFolder folder("manifest-shipped");
  write_text("m.csv", header + "a,example:loam,1.5,5e-6,\nb,example:brooks-corey-sand,1,0,\n");
  EXPECT_EQ(check_manifest("m.csv", "m.csv").runs, 2u);
  const std::string examples = std::string(KOLVAT_SOURCE_DIR) + "/examples/";
  for (const std::string name : {"loam", "brooks-corey-sand"}) {
    EXPECT_EQ(testing::read_text(parameter_file_of("example:" + name)),
              testing::read_text(examples + name + "/kolvat.iso"));
  }
  for (const std::string soil :
       {"example:lome", "example:", "example:../loam", "example:.", "example:loam/kolvat.iso"}) {
    EXPECT_EQ(check_error(header + "a," + soil + ",1.5,5e-6,\n"),
              "m.csv:2:3: soil '" + soil + "': no shipped soil has that name");
  }
  // A folder of that name beside the manifest is not what example: means.
  std::filesystem::create_directories("example:lome");
  EXPECT_EQ(check_error(header + "a,example:lome,1.5,5e-6,\n"),
            "m.csv:2:3: soil 'example:lome': no shipped soil has that name");
}

TEST(Manifest, IdsThatDifferAreNeverTakenForDuplicates) {
  // Many ids, so that a weak id comparison would show.
  const WorkingFolder folder("manifest-many");
  std::filesystem::create_directory("s");
  std::string manifest = header;
  for (int i = 0; i < 20000; ++i) {
    manifest += 'r';
    manifest += std::to_string(i);
    manifest += ",s,1,1e-6,\n";
  }
  write_text("m.csv", manifest);
  EXPECT_EQ(check_manifest("m.csv", "m.csv").runs, 20000u);
}

// A row whose numbers do not read where it is turned into a run (a manifest
// changed after its check) is a run that fails like any other: a read
// error with the command line's diagnostic, written in its place.
TEST(ManifestRun, NumbersThatDoNotReadFailTheirRunAlone) {
  ManifestEntry entry;
  entry.id = "changed";
  entry.soil = "loam";
  entry.wtd = "1.5";
  entry.rain = "5e-6x";
  Sweep sweep({});
  const RunResult result = sweep.make(run_of(entry, ParameterSource::file("loam/kolvat.iso")));
  EXPECT_EQ(result.record.outcome.status(), RunStatus::read_error);
  std::string line;
  append_run_line(line, result);
  EXPECT_EQ(line,
            "changed,loam,,,,read_error,59,\"kolvat: severe (59): syntax error in a free-form "
            "value, unit 1, file command line, argument 2, at '5e-6x'\",,,,,,,,,fixed,,,,,\n");
}

// The check passes numbers of a plain decimal form without reading them,
// and the runs convert them directly: every such text must be one the
// reading passes too, for each kind of number, with the same bits, and the forms next to the
// boundary (a sign, the magnitude, a bare point or exponent) must be left to the reading.
TEST(ManifestNumbers, PlainDecimalsAreNumbersTheReadingPasses) {
  std::mt19937 random(30);
  const auto digits = [&random](std::size_t most) {
    std::string text(random() % (most + 1), '0');
    for (char& c : text) c = static_cast<char>('0' + random() % 10);
    return text;
  };
  std::vector<std::string> texts = {"0",    "1.5", "5e-6", "5E+6",  ".5",     "5.",
                                    "0005", "+1",  "-1.5", "1e299", "9e-999", std::string(39, '9')};
  for (int k = 0; k < 3000; ++k) {
    std::string text = std::string(random() % 2 ? "" : random() % 2 ? "+" : "-") + digits(12);
    if (random() % 2) {
      text += '.';
      text += digits(12);
    }
    if (random() % 2)
      text += std::string(random() % 2 ? "e" : "E") +
              (random() % 3 == 0 ? "-"
               : random() % 2    ? "+"
                                 : "") +
              digits(3);
    texts.push_back(text);
  }
  std::size_t plain = 0;
  for (const std::string& text : texts) {
    if (const std::optional<double> value = plain_decimal_value(text)) {
      const std::array<std::string_view, 2> twice{text, text};
      const auto read = read_arguments(twice);
      ASSERT_TRUE(std::holds_alternative<RunArguments>(read)) << text;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*value),
                std::bit_cast<std::uint64_t>(std::get<RunArguments>(read).wtd))
          << text;
    }
    for (const RunNumber number : {RunNumber::wtd, RunNumber::rain, RunNumber::setim}) {
      if (!is_plain_decimal(text, number)) continue;
      ++plain;
      EXPECT_EQ(number_field_problem(text, number), std::nullopt) << text;
    }
  }
  EXPECT_GT(plain, texts.size());  // most forms are plain for some kind
  for (const std::string& text :
       std::vector<std::string>{"", ".", "e5", "1e", "1e1234", "1e300", "1.5.2", "1.5x",
                                std::string(40, '9') + "0", "nan", "inf", "0x1p3", "1d5"}) {
    for (const RunNumber number : {RunNumber::wtd, RunNumber::rain, RunNumber::setim}) {
      EXPECT_FALSE(is_plain_decimal(text, number)) << text;
    }
  }
  EXPECT_TRUE(is_plain_decimal("-1.5", RunNumber::wtd));
  EXPECT_FALSE(is_plain_decimal("-1.5", RunNumber::rain));
  EXPECT_FALSE(is_plain_decimal("-0", RunNumber::setim));
}

}  // namespace
}  // namespace kolvat::batch
