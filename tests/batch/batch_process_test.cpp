// kolvat-batch as users meet it: the same reports and numbers as kolvat,
// the same files whatever the threads or shards, and every refusal before
// anything is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_process_support.hpp"
#include "kolvat_version.hpp"

namespace kolvat::batch::testing {
namespace {

// A soil whose parameter file kolvat warns about twice.
const std::string warned_soil =
    "2.888888888888889e-6 0.0889 0.43 0.078 0.0 0.0\n1.5\n1 0.078 3.6 0.9 0.1\n9 0.1\n1 1.0\n";

std::string joined_lines(const std::string& text) {
  std::string joined;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!joined.empty()) joined += "; ";
    joined += line;
    start = end + 1;
  }
  return joined;
}

TEST(BatchRun, EachRunIsKolvatsRunInItsSoilFolder) {
  const TempDir dir("batch-like-kolvat");
  copy_examples(dir.path(), {"loam", "sand"});
  std::filesystem::copy_file(dir.path() / "loam" / "kolvat.iso", dir.path() / "loam.iso");
  std::filesystem::create_directories(dir.path() / "bad");
  dir.write("bad/kolvat.iso", "2.9e-6 0.09 abc\n");
  std::filesystem::create_directories(dir.path() / "warned");
  dir.write("warned/kolvat.iso", warned_soil);
  std::filesystem::create_directories(dir.path() / "empty");
  struct Run {
    const char* id;
    const char* soil;    // as the manifest names it
    const char* folder;  // where kolvat runs
    std::vector<std::string> args;
    const char* status;
  };
  const std::vector<Run> runs = {
      {"table", "loam", "loam", {"1.5", "5e-6"}, "ok"},
      {"file", "loam.iso", "loam", {"1.5", "5e-6"}, "ok"},
      {"forms", "loam", "loam", {"1.5D+0", "5.0-6"}, "ok"},
      {"single", "loam", "loam", {"-1.5", "5e-6", "3600"}, "ok"},
      {"shared1", "loam", "loam", {"1.5", "5e-6", "100"}, "ok"},
      {"shared2", "loam", "loam", {"1.5", "5e-6", "40000"}, "ok"},
      {"ponded", "loam", "loam", {"1.5", "0"}, "ok"},
      {"sand", "sand/", "sand", {"0.5", "2e-4"}, "ok"},
      {"warned", "warned", "warned", {"1.5", "5e-6", "7200"}, "ok"},
      {"bad", "bad", "bad", {"1.5", "5e-6"}, "read_error"},
      {"empty", "empty", "empty", {"1.5", "5e-6"}, "read_error"},
  };
  std::string manifest = "id,soil,wtd,rain,setim\n";
  for (const Run& run : runs) {
    manifest += std::string(run.id) + "," + run.soil + "," + run.args[0] + "," + run.args[1] + "," +
                (run.args.size() > 2 ? run.args[2] : "") + "\n";
  }
  dir.write("m.csv", manifest);

  // kolvat runs the soil it warns about; so does the batch when allowed.
  const std::vector<std::string> command = {"run", "m.csv",     "--out",
                                            "out", "--reports", "--allow-invalid-soil"};
  const ProgramResult result = batch(dir.path(), command);
  EXPECT_EQ(result.status, 1) << result.err;  // two runs fail, the others complete
  const std::string summary =
      "kolvat-batch: 2 of 11 runs did not end ok (2 read_error); runs.csv has the status and "
      "message of each:\n"
      "  bad: kolvat: severe (59): syntax error in a free-form value, unit 7, file bad/kolvat.iso, "
      "record 1, column 13, at 'abc'\n"
      "  empty: kolvat: severe (29): file not found, unit 7, file empty/kolvat.iso\n";
  EXPECT_EQ(lf_lines(result.err), summary);
  // Resuming the finished batch runs nothing and still reports the failures.
  std::vector<std::string> resume = command;
  resume.push_back("--resume");
  const ProgramResult resumed = batch(dir.path(), resume);
  EXPECT_EQ(resumed.status, 1);
  EXPECT_EQ(lf_lines(resumed.err), summary);
  const auto records = csv_records(dir.path() / "out" / "runs.csv");
  ASSERT_EQ(records.size(), runs.size() + 1);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    const std::vector<std::string>& record = records[i + 1];
    SCOPED_TRACE(run.id);
    const auto& a = run.args;
    const ProgramResult kolvat = a.size() == 2
                                     ? run_program(dir.path() / run.folder, {a[0], a[1]})
                                     : run_program(dir.path() / run.folder, {a[0], a[1], a[2]});
    ASSERT_EQ(record.size(), run_columns().size());
    EXPECT_EQ(record[field("id")], run.id);
    EXPECT_EQ(record[field("status")], run.status);
    EXPECT_EQ(record[field("code")], std::to_string(kolvat.status));
    EXPECT_EQ(read_file_bytes(dir.path() / "out" / "reports" / (std::string(run.id) + ".txt")),
              kolvat.out);
    if (record[field("status")] == "read_error") {
      // kolvat names the file it opened in the folder; the batch names it
      // as the manifest does. kolvat's note of where a missing file was
      // looked for (a line naming this machine's folder) is its own.
      std::string diagnostic = joined_lines(kolvat.err.substr(0, kolvat.err.find('\n') + 1));
      const std::string file = "file kolvat.iso";
      diagnostic.replace(diagnostic.find(file), file.size(),
                         "file " + std::string(run.folder) + "/kolvat.iso");
      EXPECT_EQ(record[field("message")], diagnostic);
      EXPECT_EQ(record[field("zsat_m")], "");  // no milestones
    } else {
      EXPECT_EQ(record[field("message")], "");
      EXPECT_NE(record[field("zsat_m")], "");
    }
  }
  // The parameter warnings as kolvat prints them, then the checks' finding.
  EXPECT_EQ(records[9][field("warnings")],
            "warning: vnmvg<1 !!!; !! Missing code for the Unsaturated Hydraulic "
            "Conductivity Curve Type !!; n = 0.9: the van Genuchten n must be greater than 1");
  // The same numbers, read from different texts, give the same rows.
  const auto rows = csv_records(dir.path() / "out" / "rows.csv");
  std::vector<std::vector<std::string>> table_rows;
  std::vector<std::vector<std::string>> forms_rows;
  for (auto row : rows) {
    const std::string id = row[0];
    row.erase(row.begin());
    if (id == "table") table_rows.push_back(row);
    if (id == "forms") forms_rows.push_back(row);
  }
  EXPECT_EQ(table_rows.size(), 210u);
  EXPECT_EQ(table_rows, forms_rows);
}

// The golden report of a kolvat case, with this build's line ends.
std::string golden_report(const std::string& name) {
  std::string text = read_file_bytes(source_dir / "tests/golden/expected" / (name + ".out"));
#if defined(_WIN32)
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  text = crlf;
#endif
  return text;
}

#if defined(_WIN32)
// kolvat's pause on Windows: an empty line goes on, the end of input stops.
const std::string stopped = "end-of-input";
const std::string searched_on = "empty-line";
#else
// kolvat's pause on a Unix terminal, answered "stop" or "cont".
const std::string stopped = "tty-stop";
const std::string searched_on = "tty-cont";
#endif

// Runs of soils that kolvat warns about, as kolvat runs them: one whose
// negative ksat leaves the ponding search without a bracket, one whose NaN
// alpha leaves every search without convergence.
TEST(BatchRun, AMissingBracketNeverWaits) {
  const TempDir dir("batch-bracket");
  for (const char* soil : {"negative-ksat", "nan-alpha"}) {
    std::filesystem::create_directories(dir.path() / soil);
    std::filesystem::copy_file(source_dir / "tests/golden/soils" / (std::string(soil) + ".iso"),
                               dir.path() / soil / "kolvat.iso");
  }
  dir.write("m.csv",
            "id,soil,wtd,rain,setim\n"
            "negative-ksat,negative-ksat,1.5,5e-6,3600\n"
            "non-convergence-table,nan-alpha,1.5,5e-6,\n");
  for (const std::string& answer : {std::string("stop"), std::string("continue")}) {
    SCOPED_TRACE(answer);
    const bool search_on = answer == "continue";
    const ProgramResult result =
        batch(dir.path(), {"run", "m.csv", "--out", answer, "--reports", "--on-bracket", answer,
                           "--allow-invalid-soil"});
    EXPECT_EQ(result.status, 1) << result.err;  // the non-convergence, at least
    const auto runs = csv_records(dir.path() / answer / "runs.csv");
    ASSERT_EQ(runs.size(), 3u);
    const auto report = [&](const std::string& id) {
      return read_file_bytes(dir.path() / answer / "reports" / (id + ".txt"));
    };
    // The bracket is met in the search for the ponding depth: stopped, the
    // run ends before its summary; searching on, it has its summary and row.
    EXPECT_EQ(runs[1][field("status")], search_on ? "ok" : "no_bracket");
    EXPECT_EQ(runs[1][field("code")], "0");
    EXPECT_EQ(runs[1][field("zsat_m")] == "", !search_on);
    EXPECT_EQ(report("negative-ksat"),
              golden_report("negative-ksat-" + (search_on ? searched_on : stopped)));
    std::size_t rows = 0;
    for (const auto& row : csv_records(dir.path() / answer / "rows.csv")) {
      if (row[0] == "negative-ksat") ++rows;
    }
    EXPECT_EQ(rows, search_on ? 1u : 0u);
    EXPECT_EQ(runs[2][field("status")], "not_converged");
    EXPECT_EQ(runs[2][field("code")], "1");
    EXPECT_EQ(report("non-convergence-table"), golden_report("non-convergence-table"));
  }
}

// A soil that breaks a rule is bad input: refused as invalid_soil, with
// code 2 and its errors as the message, unless the batch is told to run it,
// its findings then among the warnings. A water table at or below 10 m runs
// and says that it has no curves.
TEST(BatchRun, ASoilThatBreaksARuleIsRefusedUnlessAllowed) {
  const TempDir dir("batch-invalid-soil");
  copy_examples(dir.path(), {"loam"});
  std::filesystem::create_directories(dir.path() / "warned");
  dir.write("warned/kolvat.iso", warned_soil);
  dir.write("m.csv",
            "id,soil,wtd,rain,setim\n"
            "loam,loam,1.5,5e-6,\n"
            "warned,warned,1.5,5e-6,\n"
            "deep,loam,12,5e-6,\n");
  const std::string n_rule = "n = 0.9: the van Genuchten n must be greater than 1";
  const std::string printed =
      "warning: vnmvg<1 !!!; !! Missing code for the Unsaturated Hydraulic Conductivity Curve "
      "Type !!";
  const std::string deep =
      "WTD = 12 m: a water table at or below 10 m: the curve records are not read, and the soil "
      "runs without its retention and conductivity curves";

  EXPECT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "refused"}).status, 1);
  const auto refused = csv_records(dir.path() / "refused" / "runs.csv");
  ASSERT_EQ(refused.size(), 4u);
  EXPECT_EQ(refused[1][field("status")], "ok");
  EXPECT_EQ(refused[2][field("status")], "invalid_soil");
  EXPECT_EQ(refused[2][field("code")], "2");
  EXPECT_EQ(refused[2][field("message")], n_rule);
  EXPECT_EQ(refused[2][field("zsat_m")], "");  // not run: no milestones
  EXPECT_EQ(refused[2][field("warnings")], printed);
  EXPECT_EQ(refused[3][field("status")], "ok");
  EXPECT_EQ(refused[3][field("warnings")], deep);
  for (const auto& row : csv_records(dir.path() / "refused" / "rows.csv")) {
    EXPECT_NE(row[0], "warned");
  }
  // Resumed, a batch keeps its choice.
  EXPECT_EQ(
      batch(dir.path(), {"run", "m.csv", "--out", "refused", "--resume", "--allow-invalid-soil"})
          .status,
      2);

  EXPECT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "allowed", "--allow-invalid-soil"}).status,
            0);
  const auto allowed = csv_records(dir.path() / "allowed" / "runs.csv");
  ASSERT_EQ(allowed.size(), 4u);
  EXPECT_EQ(allowed[2][field("status")], "ok");
  EXPECT_EQ(allowed[2][field("code")], "0");
  EXPECT_EQ(allowed[2][field("message")], "");
  EXPECT_EQ(allowed[2][field("warnings")], printed + "; " + n_rule);
  EXPECT_EQ(allowed[3][field("warnings")], deep);
}

TEST(BatchRun, ThreadsAndShardsWriteTheSameFiles) {
  const TempDir dir("batch-threads");
  copy_examples(dir.path(), {"loam", "sand", "clay"});
  const ProgramResult grid =
      grid_manifest(dir.path(), {"--soil", "loam", "sand", "clay", "--wtd", "0.5,1.5", "--rain",
                                 "5e-6,1e-5,2e-4", "--setim", "600,36000"});
  ASSERT_EQ(grid.status, 0) << grid.err;
  const std::string first_runs =
      "id,soil,wtd,rain,setim\nloam_w0.5_r5e-06_t600,loam,0.5,5e-6,600\n"
      "loam_w0.5_r5e-06_t36000,loam,0.5,5e-6,36000\n";
  EXPECT_EQ(grid.out.substr(0, first_runs.size()), first_runs);

  ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "one", "--jobs", "1", "--reports"}).status,
            0);
  ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "many", "--jobs", "8", "--reports"}).status,
            0);
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    const std::string out = std::string("shard") + shard[0];
    ASSERT_EQ(
        batch(dir.path(), {"run", "m.csv", "--out", out, "--shard", shard, "--reports"}).status, 0);
  }
  // Shards in any order on the command line.
  const ProgramResult merged =
      batch(dir.path(), {"merge", "shard3", "shard1", "shard2", "--out", "merged"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  const auto one = batch_files(dir.path() / "one");
  EXPECT_EQ(one.size(), 7u + 36u);
  EXPECT_EQ(differing_files(batch_files(dir.path() / "many"), one), std::vector<std::string>{});
  EXPECT_EQ(differing_files(batch_files(dir.path() / "merged"), one), std::vector<std::string>{});

  // A shard whose rows.csv lost rows of runs its runs.csv lists is named,
  // and nothing is merged.
  std::filesystem::copy(dir.path() / "shard2", dir.path() / "cut2",
                        std::filesystem::copy_options::recursive);
  const std::string rows = read_file_bytes(dir.path() / "shard2" / "rows.csv");
  write_file_bytes(dir.path() / "cut2" / "rows.csv", rows.substr(0, rows.size() / 2));
  const ProgramResult cut = batch(dir.path(), {"merge", "shard1", "cut2", "shard3", "--out", "mc"});
  EXPECT_EQ(cut.status, 2);
  EXPECT_NE(cut.err.find("cut2: its rows.csv lacks rows of run '"), std::string::npos) << cut.err;
  EXPECT_NE(cut.err.find("which its runs.csv lists"), std::string::npos) << cut.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "mc"));

  // A merge with a shard missing, or given twice, is refused.
  EXPECT_EQ(batch(dir.path(), {"merge", "shard1", "shard2", "--out", "m2"}).status, 2);
  EXPECT_EQ(batch(dir.path(), {"merge", "shard1", "shard1", "shard3", "--out", "m3"}).status, 2);
}

// What a user's soil file may hold, as the batch meets it: CR-only line ends
// read as the lines they are (the rows of the LF file), decimal commas and
// a rain in mm/h run with a warning in the warnings column, and a deep water
// table says so in the curves column.
TEST(BatchRun, MisreadSoilsAndRainsAreNamedInTheirRuns) {
  const TempDir dir("batch-misreads");
  copy_examples(dir.path(), {"loam"});
  std::string cr = read_file_bytes(dir.path() / "loam" / "kolvat.iso");
  std::string commas = cr;
  for (char& c : cr) c = c == '\n' ? '\r' : c;
  for (char& c : commas) c = c == '.' ? ',' : c;
  dir.write("cr.iso", cr);
  dir.write("commas.iso", commas);
  dir.write("m.csv",
            "id,soil,wtd,rain,setim\nlf,loam,1.5,5e-6,3600\ncr,cr.iso,1.5,5e-6,3600\n"
            "commas,commas.iso,1.5,5e-6,3600\nheavy,loam,1.5,18,3600\ndeep,loam,12,5e-6,3600\n");
  const ProgramResult result =
      batch(dir.path(), {"run", "m.csv", "--out", "out", "--allow-invalid-soil"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto runs = csv_records(dir.path() / "out" / "runs.csv");
  ASSERT_EQ(runs.size(), 6u);
  const auto rows = csv_records(dir.path() / "out" / "rows.csv");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(rows[2].begin() + 1, rows[2].end()),
            std::vector<std::string>(rows[1].begin() + 1, rows[1].end()));
  const auto cell = [&](int run, const char* column) { return runs[run][field(column)]; };
  EXPECT_EQ(cell(2, "curves"), "read");
  EXPECT_EQ(cell(2, "warnings"), "");
  EXPECT_TRUE(cell(3, "warnings").starts_with("record 1 '2,888888888888889e-6 0,0889 0,43"))
      << cell(3, "warnings");
  EXPECT_TRUE(cell(4, "warnings").starts_with("rain = 18 m/s: more than 1e-3 m/s"))
      << cell(4, "warnings");
  EXPECT_EQ(cell(5, "curves"), "off_by_water_table");
  EXPECT_EQ(cell(5, "status"), "ok");
}

// A word, a NaN rain, a negative time, a decimal comma: each is found at
// the check, and nothing is run or written.
TEST(BatchRun, ABadManifestEndsTheToolBeforeAnythingIsWritten) {
  const TempDir dir("batch-bad-manifest");
  copy_examples(dir.path(), {"loam"});
  const std::pair<std::string, std::string> cases[] = {
      {"b,loam,1.5,5e-6,x", "m.csv:3:17: setim: 'x' is not a number"},
      {"b,loam,1.5,nan,", "m.csv:3:12: rain: nan m/s: not a finite number"},
      {"b,loam,1.5,5e-6,-100",
       "m.csv:3:17: setim: -100 s: a time cannot be negative: times count from the start of the "
       "rain"},
      {"b,loam,\"1,5\",5e-6,", "m.csv:3:8: wtd: '1,5' is not one number; decimals take a point"},
  };
  for (const auto& [line, error] : cases) {
    dir.write("m.csv", "id,soil,wtd,rain,setim\na,loam,1.5,5e-6,\n" + line + "\n");
    const ProgramResult result = batch(dir.path(), {"run", "m.csv", "--out", "out"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.substr(0, result.err.find_first_of("\r\n")), error);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
  }
}

TEST(BatchRun, AFolderTakesOneBatchAndResumesOnlyThatOne) {
  const TempDir dir("batch-refusals");
  copy_examples(dir.path(), {"loam"});
  dir.write("m.csv", "id,soil,wtd,rain,setim\na,loam,1.5,5e-6,\nb,loam,1.5,5e-6,3600\n");
  ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "out"}).status, 0);
  const auto done = batch_files(dir.path() / "out");

  // Again without --resume: refused. With it: nothing left to do.
  EXPECT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "out"}).status, 2);
  EXPECT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "out", "--resume"}).status, 0);
  EXPECT_EQ(differing_files(batch_files(dir.path() / "out"), done), std::vector<std::string>{});

  // Another manifest, or other options, cannot continue this batch.
  dir.write("m.csv", "id,soil,wtd,rain,setim\na,loam,1.5,5e-6,\nb,loam,1.5,5e-6,3601\n");
  const ProgramResult changed = batch(dir.path(), {"run", "m.csv", "--out", "out", "--resume"});
  EXPECT_EQ(changed.status, 2);
  EXPECT_NE(changed.err.find("the manifest has changed since the batch started"), std::string::npos)
      << changed.err;
  dir.write("m.csv", "id,soil,wtd,rain,setim\na,loam,1.5,5e-6,\nb,loam,1.5,5e-6,3600\n");
  EXPECT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "out", "--resume", "--reports"}).status, 2);
  EXPECT_EQ(differing_files(batch_files(dir.path() / "out"), done), std::vector<std::string>{});
}

// --numerics converged: every run of runs.csv solved to the tolerance,
// its numerics and estimate beside its milestones; the batch resumes only
// with the same numerics and tolerance.
TEST(BatchRun, ConvergedRunsSayWhichNumericsMadeThem) {
  const TempDir dir("batch-converged");
  copy_examples(dir.path(), {"brooks-corey-loam"});
  dir.write(
      "m.csv",
      "id,soil,wtd,rain,setim\na,brooks-corey-loam,2,5e-6,\nb,brooks-corey-loam,2,5e-6,3600\n");
  std::vector<std::string> run = {"run",        "m.csv",     "--out",       "out",
                                  "--numerics", "converged", "--tolerance", "1e-9"};
  ASSERT_EQ(batch(dir.path(), run).status, 0);
  const auto runs = csv_records(dir.path() / "out" / "runs.csv");
  ASSERT_EQ(runs.size(), 3u);
  for (std::size_t k = 1; k < runs.size(); ++k) {
    EXPECT_EQ(runs[k][field("numerics")], "converged");
    EXPECT_LE(std::stod(runs[k][field("error_estimate")]), 1e-9);
    // The fixed rule's tp here is 0.27 % off the equations'.
    EXPECT_NEAR(std::stod(runs[k][field("tp_s")]), 19364.785565384, 1e-3);
  }
  std::vector<std::string> other = run;
  other.back() = "1e-8";
  const ProgramResult refused = batch(dir.path(), [&] {
    auto args = other;
    args.push_back("--resume");
    return args;
  }());
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("numerics converged 1e-09, not converged 1e-08"), std::string::npos)
      << refused.err;
  EXPECT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "out", "--resume"}).status, 2);
  run.push_back("--resume");
  EXPECT_EQ(batch(dir.path(), run).status, 0);
  // both: the fixed runs, with their milestones' differences from these.
  ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "both", "--numerics", "both"}).status, 0);
  const auto compared = csv_records(dir.path() / "both" / "runs.csv");
  ASSERT_EQ(compared.size(), 3u);
  for (std::size_t k = 1; k < compared.size(); ++k) {
    EXPECT_EQ(compared[k][field("numerics")], "fixed");
    EXPECT_EQ(compared[k][field("error_estimate")], "");
    const double fixed_tp = std::stod(compared[k][field("tp_s")]);
    EXPECT_NEAR(std::stod(compared[k][field("rel_diff_tp_s")]),
                (fixed_tp - 19364.785565384) / 19364.785565384, 1e-9);
  }
  const ProgramResult bad = batch(dir.path(), {"run", "m.csv", "--out", "o2", "--numerics",
                                               "converged", "--tolerance", "1e-15"});
  EXPECT_EQ(bad.status, 2);
}

// A manifest's own columns follow the schema's in runs.csv, each run's
// fields copied as written, whatever the threads, the shards and their
// merge, and after a resume; each run carries its inputs as read.
TEST(BatchRun, TheManifestsOwnColumnsTravelWithTheirRuns) {
  const TempDir dir("batch-own-columns");
  copy_examples(dir.path(), {"loam", "sand"});
  dir.write("m.csv",
            "id,soil,wtd,rain,setim,site,sample\n"
            "a,loam,1.5D+0,5e-6,,\"North, 4\",1\n"
            "b,sand/,0.5,0,3600,South,\"say \"\"x\"\"\"\n"
            "c,loam,1.5,1e-9,,,3\n");
  ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "out", "--jobs", "3"}).status, 0);
  const auto runs = csv_records(dir.path() / "out" / "runs.csv");
  ASSERT_EQ(runs.size(), 4u);
  const std::size_t site = run_columns().size();
  EXPECT_EQ(runs[0][site], "site");
  EXPECT_EQ(runs[0][site + 1], "sample");
  const std::vector<std::vector<std::string>> expected = {
      // soil, wtd_m, rain_m_s, setim_s, ponding, tp_s empty, site, sample
      {"loam", "1.5", "5e-06", "", "during_rain", "no", "North, 4", "1"},
      {"sand/", "0.5", "0", "3600", "from_start", "no", "South", "say \"x\""},
      {"loam", "1.5", "1e-09", "", "never", "yes", "", "3"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& run = runs[i + 1];
    ASSERT_EQ(run.size(), site + 2);
    const std::vector<std::string> got = {run[field("soil")],
                                          run[field("wtd_m")],
                                          run[field("rain_m_s")],
                                          run[field("setim_s")],
                                          run[field("ponding")],
                                          run[field("tp_s")].empty() ? "yes" : "no",
                                          run[site],
                                          run[site + 1]};
    EXPECT_EQ(got, expected[i]) << i;
  }
  EXPECT_EQ(runs[2][field("tp_s")], "0");  // ponded from the start: ponding at 0
  const auto whole = batch_files(dir.path() / "out");
  EXPECT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "out", "--resume"}).status, 0);
  EXPECT_EQ(differing_files(batch_files(dir.path() / "out"), whole), std::vector<std::string>{});
  for (const char* shard : {"1/2", "2/2"}) {
    const std::string out = std::string("s") + shard[0];
    ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", out, "--shard", shard}).status, 0);
  }
  ASSERT_EQ(batch(dir.path(), {"merge", "s1", "s2", "--out", "merged"}).status, 0);
  EXPECT_EQ(read_file_bytes(dir.path() / "merged" / "runs.csv"), whole.at("runs.csv"));
}

// --times gives every run its rows at the same times, each the row of the
// single-time run at that time, so runs line up without single-time
// manifests; the options that cannot go with it are refused up front.
TEST(BatchRun, GivenTimesAreTheRowsOfSingleTimeRuns) {
  const TempDir dir("batch-times");
  copy_examples(dir.path(), {"loam", "sand"});
  dir.write("m.csv", "id,soil,wtd,rain,setim\na,loam,1.5,5e-6,\nb,sand,0.8,0,\n");
  const std::vector<std::string> times = {"600", "3.6e4", "2e5"};
  ASSERT_EQ(
      batch(dir.path(), {"run", "m.csv", "--out", "aligned", "--times", "600,3.6e4,2e5"}).status,
      0);
  std::string singles = "id,soil,wtd,rain,setim\n";
  for (const char* run : {"a,loam,1.5,5e-6", "b,sand,0.8,0"}) {
    for (std::size_t k = 0; k < times.size(); ++k) {
      // The run's letter and the time's number: a1,loam,... for a at the first time.
      singles += run[0];
      singles += std::to_string(k + 1);
      singles += run + 1;
      singles += "," + times[k] + "\n";
    }
  }
  dir.write("singles.csv", singles);
  ASSERT_EQ(batch(dir.path(), {"run", "singles.csv", "--out", "singles"}).status, 0);
  const auto aligned = csv_records(dir.path() / "aligned" / "rows.csv");
  const auto single = csv_records(dir.path() / "singles" / "rows.csv");
  ASSERT_EQ(aligned.size(), 7u);
  ASSERT_EQ(single.size(), 7u);
  for (std::size_t i = 1; i < aligned.size(); ++i) {
    EXPECT_EQ(aligned[i][0], std::string(1, single[i][0][0])) << i;  // the run
    EXPECT_EQ(aligned[i][1], std::to_string((i - 1) % 3 + 1)) << i;  // numbered in order
    EXPECT_EQ(std::vector<std::string>(aligned[i].begin() + 2, aligned[i].end()),
              std::vector<std::string>(single[i].begin() + 2, single[i].end()))
        << i;
  }
  // The same times in hours: the same files. Each typed decimal is
  // converted exactly, then rounded once: 55.555555555555555 h is
  // 199999.999999999998 s, the double 2e5 (55.55555555555556 h would be
  // 200000.00000000003 s).
  ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "hours", "--times",
                               "0.16666666666666666,10,55.555555555555555", "--time-unit", "h"})
                .status,
            0);
  EXPECT_EQ(read_file_bytes(dir.path() / "hours" / "rows.csv"),
            read_file_bytes(dir.path() / "aligned" / "rows.csv"));
  const auto runs = csv_records(dir.path() / "aligned" / "runs.csv");
  EXPECT_EQ(runs[1][field("setim_s")], "");
  EXPECT_EQ(runs[2][field("ponding")], "from_start");

  struct Refused {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Refused> refused = {
      {{"run", "singles.csv", "--out", "x", "--times", "600"},
       "singles.csv:2:1: a run with a setim: --times gives every run its times, so leave the "
       "manifest's setim fields empty"},
      {{"run", "m.csv", "--out", "x", "--times", "600,-1"},
       "kolvat-batch: --times: -1 s: a time cannot be negative: times count from the start of "
       "the rain"},
      {{"run", "m.csv", "--out", "x", "--times", "600", "--reports"},
       "kolvat-batch: --times and --reports: a run at given times has no report of its own; "
       "give one of them"},
      {{"run", "m.csv", "--out", "aligned", "--times", "600,3.6e4", "--resume"},
       "kolvat-batch: cannot resume the batch in "},
  };
  for (const Refused& r : refused) {
    const ProgramResult result = batch(dir.path(), r.args);
    EXPECT_EQ(result.status, 2) << r.error;
    EXPECT_EQ(result.err.substr(0, r.error.size()), r.error);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x"));
}

// A folder written by a kolvat-batch of the earlier format (runs.csv
// without the inputs, the state of its version) is refused on resume,
// naming the changed format, and left as it was: never a file of two
// headers.
TEST(BatchRun, AFolderOfAnEarlierFormatIsNotResumed) {
  const TempDir dir("batch-earlier-format");
  copy_examples(dir.path(), {"loam"});
  dir.write("m.csv", "id,soil,wtd,rain,setim\na,loam,1.5,5e-6,\nb,loam,1.5,5e-6,3600\n");
  ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "out"}).status, 0);
  // The folder as the earlier format left it, its last run to do.
  const auto out = dir.path() / "out";
  const std::string earlier_header =
      "id,status,code,message,tp_s,to_s,zsat_m,tw_s,cumfw_m,warnings\n";
  std::string state = read_file_bytes(out / "batch.state");
  // (State 2 had no line naming its writer.)
  state.replace(0, state.find('\n', state.find('\n') + 1), "kolvat-batch state 2");
  dir.write("out/batch.state", state);
  dir.write("out/runs.csv", earlier_header + "a,ok,0,,4075,2602,1.5,62766,0.2,\n");
  const auto before = batch_files(out);
  const ProgramResult resumed = batch(dir.path(), {"run", "m.csv", "--out", "out", "--resume"});
  EXPECT_EQ(resumed.status, 2);
  EXPECT_NE(resumed.err.find("cannot resume the batch in"), std::string::npos) << resumed.err;
  EXPECT_NE(resumed.err.find("it was written by kolvat-batch 1.x (batch state 2, which records no "
                             "version); this is kolvat-batch " +
                             std::string(version_text)),
            std::string::npos)
      << resumed.err;
  EXPECT_EQ(differing_files(batch_files(out), before), std::vector<std::string>{});
}

// A batch folder says which kolvat-batch started it; another minor or patch
// of the same major resumes and merges it, another major refuses both,
// naming the two versions and touching nothing, and so does a folder of the
// previous state, which recorded no version.
TEST(BatchRun, AFolderIsReadByTheMajorVersionThatWroteIt) {
  const TempDir dir("batch-writer");
  copy_examples(dir.path(), {"loam"});
  dir.write("m.csv", "id,soil,wtd,rain,setim\na,loam,1.5,5e-6,\nb,loam,1.5,5e-6,3600\n");
  ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", "whole"}).status, 0);
  for (const char* shard : {"1/2", "2/2"}) {
    const std::string out = std::string("shard") + shard[0];
    ASSERT_EQ(batch(dir.path(), {"run", "m.csv", "--out", out, "--shard", shard}).status, 0);
  }
  const std::string this_one = std::string("kolvat-batch ") + version_text;
  const std::string state = read_file_bytes(dir.path() / "whole/batch.state");
  const std::string writer_line = std::string("kolvat-version ") + version_text + "\n";
  ASSERT_EQ(state.substr(0, state.find('\n') + 1 + writer_line.size()),
            "kolvat-batch state 5\n" + writer_line);
  const std::string major = std::to_string(version_major);

  struct Case {
    std::string state;   // of the folder, as its writer left it
    std::string writer;  // as the refusal names it; empty: read
  };
  std::string previous_state = state;  // state 4 had no version line
  previous_state.replace(0, state.find('\n') + 1 + writer_line.size(), "kolvat-batch state 4\n");
  const auto written_by = [&state, &writer_line](const std::string& version) {
    std::string edited = state;
    edited.replace(edited.find(writer_line), writer_line.size(),
                   "kolvat-version " + version + "\n");
    return edited;
  };
  const std::vector<Case> cases = {
      {written_by(major + "." + std::to_string(version_minor + 7) + ".3"), ""},
      {written_by(major + ".0." + std::to_string(version_patch + 11)), ""},
      {written_by(std::to_string(version_major + 1) + ".0.0"),
       "kolvat-batch " + std::to_string(version_major + 1) + ".0.0"},
      {written_by("1.4.2"), version_major == 1 ? "" : "kolvat-batch 1.4.2"},
      {previous_state, "kolvat-batch 1.x (batch state 4, which records no version)"},
  };
  for (const Case& c : cases) {
    for (const char* folder : {"whole", "shard1"}) {
      write_file_bytes(
          dir.path() / folder / "batch.state",
          folder == std::string("whole")
              ? c.state
              : std::string(c.state).replace(c.state.find("shard 1/1"), 9, "shard 1/2"));
    }
    const auto before = batch_files(dir.path() / "whole");
    const ProgramResult resumed = batch(dir.path(), {"run", "m.csv", "--out", "whole", "--resume"});
    const ProgramResult merged =
        batch(dir.path(), {"merge", "shard1", "shard2", "--out", "merged"});
    const std::string refusal = "it was written by " + c.writer + "; this is " + this_one +
                                ", which reads the folders of kolvat-batch " + major + ".x";
    if (c.writer.empty()) {
      EXPECT_EQ(resumed.status, 0) << resumed.err;
      EXPECT_EQ(merged.status, 0) << merged.err;
      // The merged folder is this kolvat-batch's, and holds the whole batch.
      EXPECT_EQ(
          differing_files(batch_files(dir.path() / "merged"), batch_files(dir.path() / "whole")),
          std::vector<std::string>{"batch.state"});
      EXPECT_EQ(read_file_bytes(dir.path() / "merged/batch.state"), state);
      std::filesystem::remove_all(dir.path() / "merged");
    } else {
      EXPECT_EQ(resumed.status, 2);
      EXPECT_EQ(resumed.err.substr(0, 41), "kolvat-batch: cannot resume the batch in ");
      EXPECT_TRUE(lf_lines(resumed.err)
                      .ends_with("whole: " + refusal +
                                 ": finish the batch with the kolvat-batch that started it, or "
                                 "start a new batch in another folder\n"))
          << resumed.err;
      EXPECT_EQ(merged.status, 2);
      EXPECT_NE(merged.err.find("kolvat-batch merge: shard1: " + refusal), std::string::npos)
          << merged.err;
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "merged"));
    }
    EXPECT_EQ(differing_files(batch_files(dir.path() / "whole"), before),
              std::vector<std::string>{});
  }
}

// grid takes each value as one number, and refuses those that no run
// takes, naming the option and the value.
TEST(BatchCommandLine, GridRefusesNumbersTheInputChecksRefuse) {
  const TempDir dir("batch-grid-checks");
  copy_examples(dir.path(), {"loam"});
  const std::string rain_rule =
      "a rainfall intensity cannot be negative (0: ponded from the start)";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--wtd", "1.5", "--rain", "-5e-6"}, "--rain: -5e-06 m/s: " + rain_rule},
      {{"--wtd", "1.5", "--rain", "5e-6,-1e-6"}, "--rain: -1e-06 m/s: " + rain_rule},
      {{"--wtd", "NaN", "--rain", "5e-6"}, "--wtd: nan m: not a finite number"},
      {{"--wtd", "1.5", "--rain", "5e-6", "--setim", "60,inf"},
       "--setim: inf s: not a finite number"},
      {{"--wtd", "1.5", "--rain", "5e-6", "--setim", "-60"},
       "--setim: -60 s: a time cannot be negative: times count from the start of the rain"},
  };
  for (const auto& [values, error] : cases) {
    std::vector<std::string> args = {"grid", "--soil", "loam"};
    args.insert(args.end(), values.begin(), values.end());
    const ProgramResult result = batch(dir.path(), args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find_first_of("\r\n")),
              "kolvat-batch grid: " + error);
  }
}

// An id names its report file, reports/ID.txt: grid refuses soils whose
// ids would not fit a file name of 255 bytes, and the longest it accepts
// runs with its report written.
TEST(BatchGrid, IdsFitAFileName) {
  const TempDir dir("batch-grid-ids");
  for (const std::size_t length : {239u, 240u}) {  // ids of 251 and 252 bytes
    const std::string soil(length, 's');
    std::filesystem::create_directories(dir.path() / soil);
    std::filesystem::copy_file(source_dir / "examples/loam/kolvat.iso",
                               dir.path() / soil / "kolvat.iso");
    const ProgramResult grid =
        grid_manifest(dir.path(), {"--soil", soil, "--wtd", "1.5", "--rain", "5e-6"});
    if (length == 240) {
      EXPECT_EQ(grid.status, 2);
      EXPECT_EQ(grid.err.substr(0, grid.err.find_first_of("\r\n")),
                "kolvat-batch grid: the ids of soil '" + std::string(60, 's') +
                    "...' would have up to 252 bytes; ids have at most 251, so that a report's "
                    "file name fits the file system");
      EXPECT_EQ(grid.out, "");
      continue;
    }
    ASSERT_EQ(grid.status, 0) << grid.err;
#if !defined(_WIN32)  // where a whole path has at most 260 characters by default
    const ProgramResult run = batch(dir.path(), {"run", "m.csv", "--out", "o", "--reports"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "o/reports" / (soil + "_w1.5_r5e-06.txt")));
#endif
  }
}

// Rains and times typed in other units make the manifest in SI, the same
// as typed in SI, and ids that show them as typed; a value is checked as
// typed, and an unknown unit is a usage error.
TEST(BatchGrid, RainsAndTimesInOtherUnitsMakeAnSIManifest) {
  const TempDir dir("batch-grid-units");
  copy_examples(dir.path(), {"loam"});
  const ProgramResult typed =
      grid_manifest(dir.path(), {"--soil", "loam", "--wtd", "1.5", "--rain", "18,0", "--rain-unit",
                                 "mm/h", "--setim", "0.5,2", "--time-unit", "h"});
  ASSERT_EQ(typed.status, 0) << typed.err;
  EXPECT_EQ(typed.out,
            "id,soil,wtd,rain,setim\n"
            "loam_w1.5_r18mmh_t0.5h,loam,1.5,5e-06,1800\n"
            "loam_w1.5_r18mmh_t2h,loam,1.5,5e-06,7200\n"
            "loam_w1.5_r0mmh_t0.5h,loam,1.5,0,1800\n"
            "loam_w1.5_r0mmh_t2h,loam,1.5,0,7200\n");
  // Each unit of the one table, a value of it against its SI value.
  struct Typed {
    const char* rain;
    const char* rain_unit;
    const char* setim;
    const char* time_unit;
    const char* line;
  };
  for (const Typed& t :
       {Typed{"1.8", "cm/h", "90", "min", "loam_w1.5_r1.8cmh_t90min,loam,1.5,5e-06,5400"},
        Typed{"432", "mm/d", "2", "d", "loam_w1.5_r432mmd_t2d,loam,1.5,5e-06,172800"},
        Typed{"0.5", "in/h", "3600", "s",
              "loam_w1.5_r0.5inh_t3600,loam,1.5,3.527777777777778e-06,3600"}}) {
    const ProgramResult grid = grid_manifest(
        dir.path(), {"--soil", "loam", "--wtd", "1.5", "--rain", t.rain, "--rain-unit", t.rain_unit,
                     "--setim", t.setim, "--time-unit", t.time_unit});
    EXPECT_EQ(grid.out, std::string("id,soil,wtd,rain,setim\n") + t.line + "\n") << t.rain_unit;
  }
  const ProgramResult bad = batch(dir.path(), {"grid", "--soil", "loam", "--wtd", "1.5", "--rain",
                                               "-1", "--rain-unit", "mm/h"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.substr(0, bad.err.find_first_of("\r\n")),
            "kolvat-batch grid: --rain: -1 mm/h is -2.7777777777777776e-07 m/s: a rainfall "
            "intensity cannot be negative (0: ponded from the start)");
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(batch(dir.path(),
                  {"grid", "--soil", "loam", "--wtd", "1.5", "--rain", "1", "--rain-unit", "ft/h"})
                .status,
            2);
  // Values alike in the six digits an id shows are refused, not given one id.
  const ProgramResult alike = batch(
      dir.path(), {"grid", "--soil", "loam", "--wtd", "0.33333333,0.333333334", "--rain", "0"});
  EXPECT_EQ(alike.status, 2);
  EXPECT_EQ(lf_lines(alike.err),
            "kolvat-batch grid: --wtd: '0.33333333' and '0.333333334' would both show as "
            "'0.333333' in the ids (whose case a file system may ignore); give values that differ "
            "in their first 6 digits\n");
}

// Every soil is checked down to its parameter file before the manifest is
// written; a bare name of a shipped soil is pointed at it; the soils are
// named relative to the folder the manifest is written to, where run reads
// them, whether it goes to --output or to a redirected standard output.
TEST(BatchGrid, SoilsAreCheckedAndNamedWhereTheManifestIsRead) {
  const TempDir dir("batch-grid-soils");
  copy_examples(dir.path(), {"loam"});
  std::filesystem::create_directories(dir.path() / "empty");
  std::filesystem::create_directories(dir.path() / "other" / "Loam");
  std::filesystem::copy_file(dir.path() / "loam/kolvat.iso", dir.path() / "other/Loam/kolvat.iso");
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--soil", "loam", "empty"},
       "kolvat-batch grid: soil 'empty' holds no readable parameter file 'empty/kolvat.iso'\n"},
      {{"--soil", "sand"},
       "kolvat-batch grid: soil 'sand' does not exist; did you mean example:sand?\n"},
      // Ids that differ only in case would share a report file where case
      // is ignored.
      {{"--soil", "loam", "other/Loam/"},
       "kolvat-batch grid: --soil: 'loam' and 'other/Loam/' would both show as 'Loam' in the ids "
       "(whose case a file system may ignore); give soils whose names differ otherwise\n"},
  };
  for (const auto& [soils, error] : refused) {
    std::vector<std::string> args = soils;
    args.insert(args.end(), {"--wtd", "1", "--rain", "5e-6"});
    const ProgramResult result = grid_manifest(dir.path(), args, "refused.csv");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(lf_lines(result.err), error);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "refused.csv"));
  }
  std::filesystem::create_directories(dir.path() / "sweeps");
  const ProgramResult to_file =
      grid_manifest(dir.path(), {"--soil", "loam", "example:sand", "--wtd", "1", "--rain", "5e-6"},
                    "sweeps/m.csv");
  ASSERT_EQ(to_file.status, 0) << to_file.err;
  const std::string manifest =
      "id,soil,wtd,rain,setim\nloam_w1_r5e-06,../loam,1,5e-6,\n"
      "sand_w1_r5e-06,example:sand,1,5e-6,\n";
  EXPECT_EQ(to_file.out, manifest);
  const ProgramResult ran =
      batch(dir.path(), {"run", "sweeps/m.csv", "--out", "sweeps/out", "--quiet"});
  EXPECT_EQ(ran.status, 0) << ran.err;
#if defined(__linux__)
  const std::string redirect = std::string("cd '") + dir.path().string() + "' && '" +
                               KOLVAT_BATCH_EXE +
                               "' grid --soil loam example:sand --wtd 1 --rain 5e-6 >sweeps/r.csv";
  ASSERT_EQ(std::system(redirect.c_str()), 0);
  EXPECT_EQ(read_file_bytes(dir.path() / "sweeps/r.csv"), manifest);
#endif
}

// The version kolvat-batch prints is CMake's project version, as the build
// was configured with it.
TEST(BatchCommandLine, TheVersionIsTheProjectVersion) {
  const TempDir dir("batch-version");
  const ProgramResult shown = batch(dir.path(), {"--version"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(lf_lines(shown.out), "kolvat-batch " KOLVAT_PROJECT_VERSION "\n");
  EXPECT_EQ(std::string(version_text), KOLVAT_PROJECT_VERSION);
  EXPECT_EQ(std::to_string(version_major) + "." + std::to_string(version_minor) + "." +
                std::to_string(version_patch),
            KOLVAT_PROJECT_VERSION);
}

TEST(BatchCommandLine, UsageErrorsEndWithStatus2) {
  const TempDir dir("batch-usage");
  copy_examples(dir.path(), {"loam"});
  dir.write("m.csv", "id,soil,wtd,rain,setim\na,loam,1.5,5e-6,\n");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{}, 2},
      {{"--version"}, 0},
      {{"--help"}, 0},
      {{"run", "m.csv"}, 2},  // no --out
      {{"run", "m.csv", "--out", "o", "--shard", "3/2"}, 2},
      {{"run", "m.csv", "--out", "o", "--on-bracket", "wait"}, 2},
      {{"run", "m.csv", "--out", "o", "--jobs", "0"}, 2},
      {{"run", "missing.csv", "--out", "o"}, 2},
      {{"grid", "--soil", "loam", "--wtd", "1,x", "--rain", "1e-6"}, 2},
      {{"grid", "--soil", "nowhere", "--wtd", "1", "--rain", "1e-6"}, 2},
      {{"grid", "--soil", "loam", "--wtd", "1,1.0", "--rain", "1e-6"}, 2},  // ids twice
  };
  for (const Case& c : cases) {
    const ProgramResult result = batch(dir.path(), c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(result.status, c.status) << shown << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "o"));
}

}  // namespace
}  // namespace kolvat::batch::testing
