// The manifest: every kind of bad record, reported as FILE:LINE:COLUMN with
// what is wrong, before anything runs; and a good manifest read back.
#include "batch/manifest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  const std::vector<Case> cases = {
      {"", "m.csv:1:1: empty manifest, no header"},
      {"id,soil,wtd,rain\n",
       "m.csv:1:1: the header must be id,soil,wtd,rain,setim, not id,soil,wtd,rain"},
      {header + "a,loam,1.5,5e-6\n", "m.csv:2:12: expected 5 fields, found 4"},
      {header + "a,loam,1.5,5e-6,,x\n", "m.csv:2:18: expected 5 fields, found 6"},
      {header + "\n", "m.csv:2:1: expected 5 fields, found 1"},
      {header + ",loam,1.5,5e-6,\n", "m.csv:2:1: empty id"},
      {header + "a/b,loam,1.5,5e-6,\n",
       "m.csv:2:1: id 'a/b' holds '/'; ids are made of A-Z a-z 0-9 . _ -"},
      {header + "a,clay,1.5,5e-6,\n", "m.csv:2:3: soil 'clay' does not exist"},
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
      {header + "a,loam,1.5,5e-6,infinity\n",
       "m.csv:2:17: setim: inf s: not a finite number"},
      {header + "a,loam,1.5,5e-6,\nb,loam,1.5,5e-6,\na,loam,1,1e-6,\n",
       "m.csv:4:1: id 'a' is already used on line 2"},
      // The first bad line is the one reported.
      {header + "a,loam,1.5,5e-6,\nb,loam,x,5e-6,\nc,clay,1,1,\n",
       "m.csv:3:8: wtd: 'x' is not a number"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_error(c.manifest), c.error) << c.manifest;
  }
}

TEST(Manifest, AGoodManifestIsReadBackInOrder) {
  const WorkingFolder folder("manifest-good");
  std::filesystem::create_directory("loam");
  write_text("loam.iso", "");
  // Every number form the free-form reader takes, a quoted soil, CR LF.
  const std::string manifest =
      "id,soil,wtd,rain,setim\r\n"
      "A-1.x_y,loam,1.5D+2,5e-6,\r\n"
      "b,\"loam.iso\",.5,1.5-3,3600\r\n"
      "c,loam/,-1.,0,0\r\n";
  write_text("m.csv", manifest);
  const ManifestCheck check = check_manifest("m.csv", "m.csv");
  EXPECT_EQ(check.runs, 3u);

  ManifestStream stream("m.csv");
  ManifestEntry entry;
  std::vector<std::string> seen;
  while (stream.next(entry)) {
    seen.push_back(std::to_string(entry.index) + " " + std::to_string(entry.line) + " " + entry.id +
                   " " + parameter_file_of(entry.soil) + " " + entry.wtd + " " + entry.rain + " [" +
                   entry.setim + "]");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "0 2 A-1.x_y loam/kolvat.iso 1.5D+2 5e-6 []",
                      "1 3 b loam.iso .5 1.5-3 [3600]",
                      "2 4 c loam/kolvat.iso -1. 0 [0]",
                  }));
  EXPECT_EQ(stream.hash(), check.hash);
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
  for (const std::string soil : {"example:lome", "example:", "example:../loam", "example:.",
                                 "example:loam/kolvat.iso"}) {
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
  const RunResult result = sweep.make(run_of(entry, "loam/kolvat.iso"));
  EXPECT_EQ(result.record.outcome.status(), RunStatus::read_error);
  std::string line;
  append_run_line(line, result);
  EXPECT_EQ(line,
            "changed,read_error,59,\"kolvat: severe (59): syntax error in a free-form value, "
            "unit 1, file command line, argument 2, at '5e-6x'\",,,,,,\n");
}

}  // namespace
}  // namespace kolvat::batch
