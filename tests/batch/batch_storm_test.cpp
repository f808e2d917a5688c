// Storms in kolvat-batch as users meet them: a real process on a manifest
// of storms and rains, its storm rows those of the library's storm run and
// their water balance closed, the rains' runs those of a batch without
// storms; shards, merge and resume as for other runs; bad storm files
// refused before any run, nothing left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "batch/result_csv.hpp"
#include "batch_process_support.hpp"
#include "sweep/result_csv_line.hpp"
#include "sweep/storm_file.hpp"
#include "sweep/sweep.hpp"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace kolvat::batch::testing {
namespace {

// The records of `file` of run `id`, each as the line it is.
std::string lines_of(const std::string& bytes, const std::string& id) {
  // `bytes` must end in a newline. For a last line without one, find gives npos, whose + 1 wraps
  // to 0, and the walk would go back to the start instead of ending. An id with no records gives
  // an empty string.
  std::string lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at) + 1;
    // The comma is part of what is compared, so a run whose id merely begins with `id` is not
    // taken: loam_w1 does not match loam_w1.5_sblock.
    if (bytes.compare(at, id.size() + 1, id + ",") == 0) lines += bytes.substr(at, end - at);
    at = end;
  }
  return lines;
}

// std::stod throws on text that does not begin with a number, so a field that is empty by mistake
// ends the test with an exception rather than counting as 0.
double number(const std::string& text) {
  return std::stod(text);
}

// The grid and the run into "whole" are made once and shared by the suite's tests, which compare
// their own output with it. A test therefore writes to folders and manifests of its own names, and
// must put back a storm file it changes, or the tests after it would run on other storms.
class StormBatch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir("batch-storms");
    copy_examples(dir_->path(), {"loam", "sand", "clay"});
    write_storms(dir_->path());
    const ProgramResult grid =
        grid_manifest(dir_->path(), {"--soil", "loam", "sand", "clay", "--wtd", "0.5,1.5", "--rain",
                                     "5e-6", "--storm", "storms/block.csv", "storms/bursts.csv",
                                     "storms/triangle.csv", "--depression-storage", "0,0.002"});
    ASSERT_EQ(grid.status, 0) << grid.err;
    const ProgramResult whole =
        batch(dir_->path(), {"run", "m.csv", "--out", "whole", "--times", "600,3600", "--quiet"});
    ASSERT_EQ(whole.status, 0) << whole.err;
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::filesystem::path path(const std::string& name) { return dir_->path() / name; }

  // A pointer, so that the folder is made in SetUpTestSuite and ends in TearDownTestSuite, not at
  // the start and end of the program.
  static inline TempDir* dir_ = nullptr;
};

TEST_F(StormBatch, StormRunsCloseTheirBalanceAndAreTheLibrarysRuns) {
  const auto runs = csv_records(path("whole/runs.csv"));
  const std::string storm_rows = read_file_bytes(path("whole/storm_rows.csv"));
  // One header, then for each of 3 soils and 2 depths the one rain and 3 storms with 2 depression
  // storages each: 1 + 6 * 7 = 43 records. An ASSERT, since the loop below indexes these records.
  ASSERT_EQ(runs.size(), 1u + 3 * 2 * (1 + 3 * 2));
  EXPECT_EQ(read_file_bytes(path("whole/runs.csv")).substr(0, runs_header({}, true).size()),
            runs_header({}, true));
  EXPECT_EQ(storm_rows.substr(0, storm_rows_header().size()), storm_rows_header());
  // The storm columns follow the run columns directly, so they are addressed from here: + 0 is the
  // storm file, + 1 the depression storage, and the later ones are checked against the run's storm
  // rows below.
  const std::size_t storm_at = run_columns().size();
  // The rain at the storms' own times, for the balance's oracle: m of rain
  // fallen by t.
  const std::map<std::string, std::vector<std::pair<double, double>>> steps = {
      {"block", {{0, 30 / 3.6e6}, {1800, 0}}},
      {"bursts", {{0, 2e-5}, {900, 0}, {3600, 3e-5}, {4500, 0}}},
      {"triangle",
       {{0, 0.5 * 0.0254 / 3600},
        {600, 1.5 * 0.0254 / 3600},
        {1200, 2.5 * 0.0254 / 3600},
        {1800, 1.5 * 0.0254 / 3600},
        {2400, 0.5 * 0.0254 / 3600},
        {3000, 0}}},
  };
  // Sums rate times duration over the steps begun before t, independently of the library's own
  // sum. For bursts at t = 4000: 900 s at 2e-5 is 0.018 m, 2700 s dry add nothing, and 400 s of
  // the second burst at 3e-5 add 0.012, so 0.030 m.
  const auto fallen = [&](const std::string& storm, double t) {
    const auto& s = steps.at(storm);
    double sum = 0;
    for (std::size_t k = 0; k < s.size() && s[k].first < t; ++k) {
      // A step ends where the next begins, or at t if that is earlier. The last step has no next
      // one and lasts until t; its rate is 0 in all three storms, so the sum stays constant after
      // the storm.
      const double end = k + 1 < s.size() ? std::min(t, s[k + 1].first) : t;
      sum += s[k].second * (end - s[k].first);
    }
    return sum;
  };
  Sweep sweep({});
  int storm_runs = 0;
  // From 1, as record 0 is the header.
  for (std::size_t k = 1; k < runs.size(); ++k) {
    const auto& run = runs[k];
    const std::string& id = run[0];
    SCOPED_TRACE(id);
    EXPECT_EQ(run[field("status")], "ok");
    const std::string& storm = run[storm_at];
    // A rain run has no storm in its record, and must have left nothing in the storm rows either.
    if (storm.empty()) {
      EXPECT_EQ(lines_of(storm_rows, id), "");
      continue;
    }
    ++storm_runs;
    EXPECT_EQ(run[field("rain_m_s")], "");
    // The stem is the key into `steps`: storms/block.csv gives block. A storm missing from that
    // table makes at() throw instead of passing unchecked.
    const std::string name = std::filesystem::path(storm).stem().string();
    // Every row: the rain fallen by its time, and the balance closed to
    // rounding.
    const std::string lines = lines_of(storm_rows, id);
    // Counted over this run's rows: the requested ones must match --times, the ponding starts the
    // run's summary field.
    int requested = 0;
    int ponding_starts = 0;
    std::vector<std::string> last;
    for (const auto& row : csv_records(path("whole/storm_rows.csv"))) {
      // Skips the other runs' rows and, as its first field is no run's id, the header.
      if (row[0] != id) continue;
      const double t = number(row[1]);
      const double F = number(row[6]), storage = number(row[7]), cum_runoff = number(row[9]);
      const double cum_rain = number(row[10]);
      // The relative part allows for rounding in the sums; the absolute 1e-15 leaves room where
      // the rain is 0 or nearly so, as at time 0. For 0.015 m of rain the two allow 1.6e-14 m.
      EXPECT_NEAR(cum_rain, fallen(name, t), 1e-15 + 1e-12 * cum_rain) << t;
      // Each depth of rain has gone into the soil, stands on the surface or has run off; nothing
      // else may take or give water.
      EXPECT_NEAR(cum_rain, F + storage + cum_runoff, 1e-15 + 1e-12 * cum_rain) << t;
      EXPECT_GE(storage, 0.0);
      // Surface water can't exceed the run's depression storage, beyond which it runs off. With a
      // storage of 0 only the absolute 1e-15 is left as tolerance.
      EXPECT_LE(storage, number(run[storm_at + 1]) * (1 + 1e-12) + 1e-15) << t;
      requested += row[2] == "requested";
      ponding_starts += row[2] == "ponding_start";
      last = row;
    }
    // Both times of --times, 600 and 3600, have a row, even for block, whose rain stops at 1800 s.
    EXPECT_EQ(requested, 2);
    // An ASSERT, as the checks below index `last`, which would be empty if the run had no rows.
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(run[storm_at + 2], std::to_string(ponding_starts));
    // Compared as text, not as numbers: the summary must give the last row's values in the very
    // same digits.
    EXPECT_EQ(run[storm_at + 4], last[1]);   // end_s
    EXPECT_EQ(run[storm_at + 5], last[10]);  // total_rain_m
    EXPECT_EQ(run[storm_at + 6], last[6]);   // total_F_m
    // The run the library makes of the same storm, rendered, is the
    // batch's, byte for byte.
    const auto read = read_storm_file(path(storm));
    ASSERT_TRUE(std::holds_alternative<Storm>(read));
    SweepRun library{id,
                     ParameterSource::file((path(run[1]) / "kolvat.iso").string()),
                     RunArguments{number(run[field("wtd_m")]), 0.0, std::nullopt},
                     {600.0, 3600.0}};
    // The storm is read anew from the file the manifest names, so the comparison also covers how
    // the tool read it. The name is set to the manifest's text, not the stem, and the storage to
    // the one in the run's record.
    library.storm = std::make_shared<const Storm>(std::get<Storm>(read));
    library.storm_name = storm;
    library.depression_storage = number(run[storm_at + 1]);
    const RunResult made = sweep.make(library);
    std::string expected;
    append_storm_rows_csv_lines(expected, made);
    EXPECT_EQ(lines, expected);
  }
  // 36 runs. Without this count the loop would also pass if the storm column were empty throughout
  // and each run were skipped as a rain.
  EXPECT_EQ(storm_runs, 3 * 2 * 3 * 2);
  // 26 is the length of the header with its newline.
  EXPECT_EQ(read_file_bytes(path("whole/storms.csv")).substr(0, 26), "storm,steps,bytes,fnv1a64\n");
}

// The rains' runs of a batch with storms are those of a batch without: the
// same rows, the same fields before the storm columns.
TEST_F(StormBatch, RainRunsAreThoseOfABatchWithoutStorms) {
  // The same soils, depths and rain as in the fixture, so that the ids agree, but in a manifest of
  // its own: m.csv stays as the other tests need it.
  const ProgramResult grid = grid_manifest(
      dir_->path(), {"--soil", "loam", "sand", "clay", "--wtd", "0.5,1.5", "--rain", "5e-6"},
      "rains.csv");
  ASSERT_EQ(grid.status, 0) << grid.err;
  ASSERT_EQ(
      batch(dir_->path(), {"run", "rains.csv", "--out", "rains", "--times", "600,3600"}).status, 0);
  // This also shows that the storm runs put nothing into rows.csv; their rows are in
  // storm_rows.csv alone.
  EXPECT_EQ(read_file_bytes(path("rains/rows.csv")), read_file_bytes(path("whole/rows.csv")));
  const auto rains = csv_records(path("rains/runs.csv"));
  std::size_t matched = 0;
  for (const auto& run : csv_records(path("whole/runs.csv"))) {
    for (const auto& rain : rains) {
      if (rain[0] != run[0]) continue;
      // Only as many fields as the record without storms has, which cuts off the storm columns.
      // The headers have the same first field and are compared here too.
      EXPECT_EQ(std::vector<std::string>(run.begin(), run.begin() + rain.size()), rain);
      ++matched;
    }
  }
  // Each record of the batch without storms found its partner, header included: 1 + 3 * 2 = 7.
  // Were the ids different, the loop would compare nothing and pass.
  EXPECT_EQ(matched, rains.size());
  // A batch without storms shows no trace of them, neither a file of storm rows nor a line in its
  // state.
  EXPECT_FALSE(std::filesystem::exists(path("rains/storm_rows.csv")));
  EXPECT_EQ(read_file_bytes(path("rains/batch.state")).find("storms"), std::string::npos);
}

TEST_F(StormBatch, ShardsMergeAndResumeAsOtherRunsDo) {
  // The first character names the folder, shard1 or shard2. The shards run with 3 jobs and "whole"
  // without that option, so the comparison after the merge also asks that --jobs leaves the bytes
  // alone.
  for (const char* shard : {"1/2", "2/2"}) {
    const std::string out = std::string("shard") + shard[0];
    ASSERT_EQ(batch(dir_->path(), {"run", "m.csv", "--out", out, "--shard", shard, "--times",
                                   "600,3600", "--jobs", "3"})
                  .status,
              0);
  }
  // shard2 is given first on purpose: the merged files must follow the manifest's order, not that
  // of the arguments.
  const ProgramResult merged =
      batch(dir_->path(), {"merge", "shard2", "shard1", "--out", "merged"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  // An empty list means no differences; on a failure the test prints the names of the files that
  // differ.
  EXPECT_EQ(differing_files(storm_batch_files(path("merged")), storm_batch_files(path("whole"))),
            std::vector<std::string>{});

  // A resume of a finished batch changes nothing; with other times, or a
  // storm file changed since, it is refused, the file named.
  std::filesystem::copy(path("whole"), path("again"), std::filesystem::copy_options::recursive);
  ASSERT_EQ(
      batch(dir_->path(), {"run", "m.csv", "--out", "again", "--times", "600,3600", "--resume"})
          .status,
      0);
  EXPECT_EQ(differing_files(storm_batch_files(path("again")), storm_batch_files(path("whole"))),
            std::vector<std::string>{});
  // Kept to restore the file below, as the suite shares it.
  const std::string bursts = read_file_bytes(path("storms/bursts.csv"));
  // The added step is later than the last one, so the file is still a valid storm. The refusal
  // must come from its changed content, not from a rule of the format.
  write_file_bytes(path("storms/bursts.csv"), bursts + "5400,1e-6\r\n");
  const ProgramResult changed =
      batch(dir_->path(), {"run", "m.csv", "--out", "again", "--times", "600,3600", "--resume"});
  EXPECT_EQ(changed.status, 2);
  EXPECT_EQ(lf_lines(changed.err),
            "kolvat-batch: cannot resume the batch in " + path("again").string() +
                ": storm file 'storms/bursts.csv' has changed since the batch started, and its "
                "runs would mix results of two storms; restore it, or start a new batch in "
                "another folder\n");
  // A shard made with the changed storm is of another batch.
  ASSERT_EQ(batch(dir_->path(),
                  {"run", "m.csv", "--out", "changed2", "--shard", "2/2", "--times", "600,3600"})
                .status,
            0);
  // Restored before the merge, so the merge's refusal rests on what the shard's folder recorded,
  // not on the storm file as it now stands.
  write_file_bytes(path("storms/bursts.csv"), bursts);
  const ProgramResult mixed =
      batch(dir_->path(), {"merge", "shard1", "changed2", "--out", "mixed"});
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.err.find("changed2: another batch than"), std::string::npos) << mixed.err;
  EXPECT_NE(mixed.err.find("(storms-fnv1a64)"), std::string::npos) << mixed.err;
  EXPECT_FALSE(std::filesystem::exists(path("mixed")));
  // The refused resume above left the finished batch as it was.
  EXPECT_EQ(differing_files(storm_batch_files(path("again")), storm_batch_files(path("whole"))),
            std::vector<std::string>{});
}

// Without step rows a storm run keeps its other rows, the same bytes; the
// state says so, and a resume without the option is refused.
TEST_F(StormBatch, WithoutStepRowsTheOtherRowsAreTheSame) {
  ASSERT_EQ(batch(dir_->path(),
                  {"run", "m.csv", "--out", "events", "--times", "600,3600", "--no-step-rows"})
                .status,
            0);
  const std::string all = read_file_bytes(path("whole/storm_rows.csv"));
  std::string without_steps;
  for (std::size_t at = 0, end = 0; at < all.size(); at = end) {
    end = all.find('\n', at) + 1;
    const std::string line = all.substr(at, end - at);
    // Commas on both sides make only a whole field count, so an id that happens to contain "step"
    // does not drop its line.
    if (line.find(",step,") == std::string::npos) without_steps += line;
  }
  EXPECT_EQ(read_file_bytes(path("events/storm_rows.csv")), without_steps);
  // Makes sure there were step rows to leave out; otherwise the equality above would hold even if
  // the option did nothing.
  EXPECT_NE(read_file_bytes(path("events/storm_rows.csv")),
            read_file_bytes(path("whole/storm_rows.csv")));
  // With the newlines around it, the text must be a whole line of the state.
  EXPECT_NE(read_file_bytes(path("events/batch.state")).find("\nstorm-rows events\n"),
            std::string::npos);
  const ProgramResult resumed =
      batch(dir_->path(), {"run", "m.csv", "--out", "events", "--times", "600,3600", "--resume"});
  EXPECT_EQ(resumed.status, 2);
  EXPECT_NE(resumed.err.find("the batch started with storm-rows events, not steps"),
            std::string::npos)
      << resumed.err;
}

// Each bad storm file ends the tool with status 2 and its file, line and
// rule at the manifest's line, before any run: the output folder is not
// even made.
TEST(StormBatchInput, BadStormFilesAreRefusedBeforeAnyRun) {
  const TempDir dir("batch-bad-storms");
  copy_examples(dir.path(), {"loam"});
  write_storms(dir.path());
  // `storm` is the file's name in the folder, `text` its content, and `error` the message from the
  // file's name on, as both run and grid must give it.
  struct Case {
    std::string storm;
    std::string text;
    std::string error;
  };
  std::vector<Case> cases = {
      {"empty.csv", "",
       "empty.csv: the file is empty; a storm file begins with its header, e.g. "
       "time_s,rain_m_s"},
      {"header.csv", "time_s,rain_mm\n0,1\n", "header.csv:1: the header is \"time_s,rain_mm\""},
      {"comma.csv", "time_h,rain_mm_h\n0,2,5\n",
       "comma.csv:2: \"0,2,5\" has 3 fields, not 2: are its decimals written with a comma? A "
       "comma separates the time from the rain; write decimals with a point (1.5, not 1,5)"},
      {"negative.csv", "time_s,rain_m_s\n0,1e-6\n600,-1e-6\n",
       "negative.csv:3: rain \"-1e-6\" is negative"},
      {"order.csv", "time_s,rain_m_s\n0,1e-6\n600,0\n600,1e-6\n",
       "order.csv:4: time \"600\" is not later than the time of line 3; the steps' times "
       "increase"},
      {"folder", "", "folder: a directory, not a regular file"},
  };
  std::filesystem::create_directory(dir.path() / "folder");
#if !defined(_WIN32)
  // Opening a FIFO to read waits for a writer, and none comes here: a tool that opened the file
  // before looking at its type would hang rather than fail.
  ASSERT_EQ(mkfifo((dir.path() / "fifo.csv").c_str(), 0600), 0);
  cases.push_back({"fifo.csv", "", "fifo.csv: a FIFO, not a regular file"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storm);
    // These two exist already and are no text files; writing to the FIFO would itself wait for a
    // reader.
    if (c.storm != "folder" && c.storm != "fifo.csv")
      write_file_bytes(dir.path() / c.storm, c.text);
    write_file_bytes(
        dir.path() / "m.csv",
        "id,soil,wtd,storm\na,loam,1.5,storms/block.csv\nb,loam,1.5," + c.storm + "\n");
    const ProgramResult run = batch(dir.path(), {"run", "m.csv", "--out", "out"});
    EXPECT_EQ(run.status, 2);
    std::string wanted = "m.csv:3:12: storm '" + c.storm + "' is refused: " + c.error;
    // Only the header case's error ends in a quote. Its message goes on with the units a header
    // may have, added here to keep the table short.
    if (wanted.back() == '"') {
      wanted +=
          "; a storm file's header is time_UNIT,rain_UNIT, the time in s, min, h or d and "
          "the rain in m_s, cm_h, mm_h, mm_d or in_h (e.g. time_s,rain_m_s or "
          "time_min,rain_mm_h)";
    }
    EXPECT_EQ(lf_lines(run.err), wanted + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
    // grid refuses it too, before a line is written.
    const ProgramResult grid =
        grid_manifest(dir.path(), {"--soil", "loam", "--wtd", "1.5", "--storm", c.storm}, "g.csv");
    EXPECT_EQ(grid.status, 2);
    EXPECT_NE(lf_lines(grid.err).find("--storm: " + c.error), std::string::npos) << grid.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "g.csv"));
  }
  // A storm run's times ascend, as its rows do.
  write_file_bytes(dir.path() / "m.csv", "id,soil,wtd,storm\na,loam,1.5,storms/block.csv\n");
  // The manifest now has only the good storm, so the order of the times is the one thing left to
  // refuse.
  const ProgramResult times =
      batch(dir.path(), {"run", "m.csv", "--out", "out", "--times", "3600,600"});
  EXPECT_EQ(times.status, 2);
  EXPECT_EQ(lf_lines(times.err),
            "kolvat-batch: --times: 600 s comes after 3600 s; the manifest has storm runs, whose "
            "rows are in time order: give the times in ascending order\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
  // A storm run has no report.
  write_file_bytes(dir.path() / "m.csv",
                   "id,soil,wtd,rain,storm\na,loam,1.5,5e-6,\nb,loam,1.5,,storms/block.csv\n");
  const ProgramResult reports = batch(dir.path(), {"run", "m.csv", "--out", "out", "--reports"});
  EXPECT_EQ(reports.status, 2);
  EXPECT_EQ(lf_lines(reports.err),
            "m.csv:3:1: a storm run with --reports: a storm run has no report (the report is that "
            "of a constant rain); leave out --reports, or run the storms in a batch of their "
            "own\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

// grid: each soil and depth under each storm and depression storage after
// its rains, storms named from the manifest's folder, ids that show them;
// what cannot make a storm run refused before a line is written.
TEST(StormBatchInput, GridWritesStormRunsBesideRains) {
  const TempDir dir("batch-storm-grid");
  copy_examples(dir.path(), {"loam"});
  write_storms(dir.path());
  // The manifest goes into sweeps, one level below the soils and storms, so its paths must begin
  // with ../. The second block.csv serves the clash of names below.
  std::filesystem::create_directories(dir.path() / "sweeps" / "other");
  write_file_bytes(dir.path() / "sweeps" / "other" / "block.csv", "time_s,rain_m_s\n0,1e-6\n");
  const ProgramResult grid = grid_manifest(
      dir.path(),
      {"--soil", "loam", "--wtd", "1.5", "--rain", "2", "--rain-unit", "mm/h", "--storm",
       "storms/block.csv", "storms/bursts.csv", "--depression-storage", "0,2e-3"},
      "sweeps/m.csv");
  ASSERT_EQ(grid.status, 0) << grid.err;
  // One rain and 2 storms with 2 storages make 5 runs. The rain is converted to m/s, 2 / 3.6e6 =
  // 5.56e-07, while its id keeps 2mmh as given. The storage is the other way round: the field
  // keeps 2e-3 as typed and the id shows 0.002.
  EXPECT_EQ(grid.out,
            "id,soil,wtd,rain,setim,storm,depression_storage\n"
            "loam_w1.5_r2mmh,../loam,1.5,5.555555555555555e-07,,,\n"
            "loam_w1.5_sblock_d0,../loam,1.5,,,../storms/block.csv,0\n"
            "loam_w1.5_sblock_d0.002,../loam,1.5,,,../storms/block.csv,2e-3\n"
            "loam_w1.5_sbursts_d0,../loam,1.5,,,../storms/bursts.csv,0\n"
            "loam_w1.5_sbursts_d0.002,../loam,1.5,,,../storms/bursts.csv,2e-3\n");
  // Storms only, without a storage: ids without _d, fields empty.
  const ProgramResult storms =
      grid_manifest(dir.path(), {"--soil", "loam", "--wtd", "1", "--storm", "storms/block.csv"});
  ASSERT_EQ(storms.status, 0) << storms.err;
  // This manifest lies beside the soils and storms, so the paths have no ../ here.
  EXPECT_EQ(storms.out,
            "id,soil,wtd,rain,setim,storm,depression_storage\n"
            "loam_w1_sblock,loam,1,,,storms/block.csv,\n");
  struct Refused {
    std::vector<std::string> args;
    std::string error;
  };
  // The last case has two different files with the same stem: their runs would get the same id,
  // loam_w1_sblock.
  const Refused refused[] = {
      {{"--wtd", "1"}, "--rain or --storm is needed: the rains or the storm files of the runs"},
      {{"--wtd", "1", "--storm", "storms/block.csv", "--setim", "600"},
       "--setim is a time of the rains' runs; a storm run gives its rows at its events and at "
       "the times of kolvat-batch run --times"},
      {{"--wtd", "1", "--rain", "1e-6", "--depression-storage", "0.001"},
       "--depression-storage is a storm run's; give --storm with it"},
      {{"--wtd", "1", "--storm", "storms/block.csv", "--depression-storage", "-1e-3"},
       "--depression-storage: '-1e-3' is negative; a depth of surface water is at least 0"},
      {{"--wtd", "1", "--storm", "storms/block.csv", "sweeps/other/block.csv"},
       "--storm: 'storms/block.csv' and 'sweeps/other/block.csv' would both show as 'block' in "
       "the ids (whose case a file system may ignore); give storm files whose names differ "
       "otherwise"},
  };
  for (const Refused& r : refused) {
    // Each case has a valid soil, so that only its own arguments can be the reason for the
    // refusal.
    std::vector<std::string> args = {"--soil", "loam"};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const ProgramResult result = grid_manifest(dir.path(), args, "refused.csv");
    EXPECT_EQ(result.status, 2) << r.error;
    EXPECT_EQ(lf_lines(result.err), "kolvat-batch grid: " + r.error + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "refused.csv"));
  }
}

}  // namespace
}  // namespace kolvat::batch::testing
