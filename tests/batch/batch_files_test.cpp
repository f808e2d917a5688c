// The batch files: number texts that read back exactly, the lines of
// runs.csv and rows.csv, shards, the stored state, and where a torn batch
// resumes.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "batch/append_file.hpp"
#include "batch/batch_state.hpp"
#include "batch/folder_writer.hpp"
#include "batch/report_files.hpp"
#include "batch/result_csv.hpp"
#include "batch/resume_point.hpp"
#include "batch/row_digests.hpp"
#include "batch/shard.hpp"
#include "batch_test_support.hpp"
#include "sweep/result_schema.hpp"
#include "textio/shortest_number.hpp"

namespace kolvat::batch {
namespace {

using testing::read_text;
using testing::WorkingFolder;
using testing::write_text;

// Each value is written with append_shortest, parsed with std::from_chars and compared with the
// original, so the text must lose nothing. The last check pins the form as well: 5e-6 comes out as
// 5e-06, with a two-digit exponent.
TEST(NumberText, ReadsBackToTheSameDoubleInItsShortestForm) {
  const std::vector<double> values = {5e-6,
                                      0.1,
                                      1.0 / 3.0,
                                      -1.5,
                                      0.0,
                                      1e300,
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::max(),
                                      62766.32691206398};
  for (const double value : values) {
    std::string text;
    append_shortest(text, value);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // The bits are compared, not the values, because 0.0 == -0.0 would hide a lost sign and a
    // tolerance would hide a wrong last digit.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
  }
  std::string text;
  append_shortest(text, 5e-6);
  EXPECT_EQ(text, "5e-06");
}

// Covers a run line with added columns, the same run without ponding, its rows, and a run that
// failed to read. The expected texts fix the order and number of columns, so adding a column means
// changing the header and the expected run lines together.
TEST(ResultCsv, RunAndRowLinesHoldEveryValue) {
  RunResult ok;
  ok.id = "loam_w1.5_r5e-06";
  ok.record.milestones = Milestones{4075.5, 2602.25, 1.5, 62766.0, 0.125};
  // The two warnings become one field, joined by "; ". The quotes inside are doubled and the field
  // is quoted, so it still reads as one.
  ok.record.warnings = {"ths out of range", "residual \"high\""};
  // The phase is written as a letter: rain_limited gives A and ponded gives B, as the row lines
  // below show.
  ok.record.rows = {{1, Phase::rain_limited, 313.5, 0.0015, 5e-6, 0.007},
                    {2, Phase::ponded, 627.0, 0.003, 4e-6, 0.014}};
  ok.record.ponding = PondingCase::ponds_during_rain;
  // The soil's name holds a comma and quotes to force quoting. The missing third argument is
  // setim, which leaves an empty field between 5e-06 and ok.
  ok.inputs = {"soils/loam, \"dry\"", RunArguments{1.5, 5e-6, std::nullopt}};
  std::string runs;
  const std::vector<std::string> extra = {"site 4", "a,b"};
  append_run_line(runs, ok, extra);
  EXPECT_EQ(
      runs,
      "loam_w1.5_r5e-06,\"soils/loam, \"\"dry\"\"\",1.5,5e-06,,ok,0,,during_rain,4075.5,2602.25,"
      "1.5,62766,0.125,\"ths out of range; residual \"\"high\"\"\",none,fixed,,,,,,site 4,\"a,b\"\n");
  EXPECT_EQ(runs_header(extra),
            "id,soil,wtd_m,rain_m_s,setim_s,status,code,message,ponding,tp_s,to_s,zsat_m,tw_s,"
            "cumfw_m,warnings,curves,numerics,error_estimate,rel_diff_tp_s,rel_diff_to_s,"
            "rel_diff_tw_s,rel_diff_cumfw_m,site 4,\"a,b\"\n");
  // Without ponding, tp and to do not exist: empty, not the report's 0.
  ok.record.ponding = PondingCase::never_ponds;
  // The same run now has a setim, so the field that was empty above reads 3600.
  ok.inputs.arguments->setim = 3600.0;
  runs.clear();
  append_run_line(runs, ok);
  // The comparison stops where the warnings begin, since the rest of the line was checked above.
  // The fields after never are empty for tp and to, and 1.5 is zsat.
  EXPECT_EQ(
      runs.substr(0, runs.find(",\"ths")),
      "loam_w1.5_r5e-06,\"soils/loam, \"\"dry\"\"\",1.5,5e-06,3600,ok,0,,never,,,1.5,62766,0.125");
  std::string rows;
  append_row_lines(rows, ok);
  EXPECT_EQ(rows,
            "loam_w1.5_r5e-06,1,A,313.5,0.0015,5e-06,0.007\n"
            "loam_w1.5_r5e-06,2,B,627,0.003,4e-06,0.014\n");

  RunResult failed;
  failed.id = "bad";
  // This run has no inputs, so the four fields from soil to setim stay empty. The error gives
  // status read_error, code 59 and a message that is quoted because it holds commas. The numerics
  // field still says fixed.
  failed.record.outcome = ReadError{ReadErrorKind::syntax_error, 7, "kolvat.iso"};
  runs.clear();
  append_run_line(runs, failed);
  EXPECT_EQ(
      runs,
      "bad,,,,,read_error,59,\"kolvat: severe (59): syntax error in a free-form value, unit 7, "
      "file kolvat.iso\",,,,,,,,,fixed,,,,,\n");
}

// A shard k/n counts k from 1, while holds takes a run's index from 0. The texts refused here have
// k outside 1 to n, no shards at all, a missing part, or something after the number.
TEST(Shard, TakesEveryNthRunStartingAtK) {
  EXPECT_FALSE(parse_shard("0/3"));
  EXPECT_FALSE(parse_shard("4/3"));
  EXPECT_FALSE(parse_shard("1/0"));
  EXPECT_FALSE(parse_shard("1"));
  EXPECT_FALSE(parse_shard("1/3x"));
  EXPECT_FALSE(parse_shard("/3"));
  ASSERT_TRUE(parse_shard("2/3"));
  EXPECT_EQ(parse_shard("2/3")->text(), "2/3");
  // The shards of a division take every run once, and size_of counts them.
  for (std::size_t n = 1; n <= 7; ++n) {
    // Having fewer runs than shards is part of the check: with n = 7 and 3 runs, shards 4 to 7
    // hold nothing and size_of must give 0. With 20 runs, shards 1 to 6 hold 3 and shard 7 holds
    // 2.
    for (std::size_t runs = 0; runs <= 20; ++runs) {
      std::vector<int> taken(runs, 0);
      for (std::size_t k = 1; k <= n; ++k) {
        const Shard shard{k, n};
        std::size_t count = 0;
        for (std::size_t i = 0; i < runs; ++i) {
          if (shard.holds(i)) {
            ++taken[i];
            ++count;
          }
        }
        EXPECT_EQ(shard.size_of(runs), count) << k << "/" << n << " of " << runs;
      }
      // A count of 0 would be a run no shard does, and a count of 2 a run done twice and present
      // twice after a merge.
      for (const int t : taken) EXPECT_EQ(t, 1);
    }
  }
  // Shard 2/3 takes the indices that leave 1 when divided by 3, that is k - 1: 1, 4, 7 and so on.
  EXPECT_TRUE((Shard{2, 3}.holds(1)));
  EXPECT_TRUE((Shard{2, 3}.holds(4)));
}

// A version is MAJOR.MINOR.PATCH in digits, as CMake's project version.
TEST(BatchState, AVersionIsReadByItsMajor) {
  // The whole text must match, so a sign, a space, a line end or a fourth part gives no version at
  // all. A major too large for an int gives none either.
  const std::pair<const char*, std::optional<int>> cases[] = {{"2.0.0", 2},
                                                              {"10.21.3", 10},
                                                              {"0.1.0", 0},
                                                              {"2.0", std::nullopt},
                                                              {"2.0.0.1", std::nullopt},
                                                              {"2.x.0", std::nullopt},
                                                              {"", std::nullopt},
                                                              {"-1.0.0", std::nullopt},
                                                              {"+2.0.0", std::nullopt},
                                                              {" 2.0.0", std::nullopt},
                                                              {"2.0.0\n", std::nullopt},
                                                              {"9999999999.0.0", std::nullopt}};
  for (const auto& [text, major] : cases) EXPECT_EQ(major_of(text), major) << text;
}

// resume_conflict takes the stored text first and the state now asked for second, and its message
// names them in that order: started with the stored value, not the new one. The cases begin with a
// fresh copy of the state and change one field, so the message can only come from that field.
TEST(BatchState, ResumeIsRefusedForAnotherManifestOrOtherOptions) {
  const BatchState state{0x1234, 10, 0x99, "1/2", "stop", true};
  EXPECT_FALSE(resume_conflict(state.text(), state));
  BatchState other = state;
  other.manifest_hash = 0x1235;
  EXPECT_EQ(resume_conflict(state.text(), other),
            "the manifest has changed since the batch started");
  other = state;
  other.shard = "2/2";
  EXPECT_EQ(resume_conflict(state.text(), other), "the batch started with shard 1/2, not 2/2");
  other = state;
  other.reports = false;
  EXPECT_EQ(resume_conflict(state.text(), other), "the batch started with reports yes, not no");
  other = state;
  other.run_invalid_soil = true;
  EXPECT_EQ(resume_conflict(state.text(), other),
            "the batch started with invalid-soil refuse, not run");
  // The numerics: a fixed batch's state names none (as before there were
  // others); a converged one names its tolerance.
  other = state;
  other.numerics = "converged 1e-10";
  // A state without a numerics line is read as fixed, which is why the message below can name
  // fixed although the stored text does not.
  EXPECT_EQ(state.text().find("numerics"), std::string::npos);
  EXPECT_EQ(resume_conflict(state.text(), other),
            "the batch started with numerics fixed, not converged 1e-10");
  // The converged state is kept as the stored one while other gets a new tolerance: two converged
  // batches with different tolerances conflict too.
  const BatchState converged = other;
  other.numerics = "converged 1e-08";
  EXPECT_EQ(resume_conflict(converged.text(), other),
            "the batch started with numerics converged 1e-10, not converged 1e-08");
  ASSERT_TRUE(BatchState::parse(converged.text()));
  EXPECT_EQ(BatchState::parse(converged.text())->numerics, "converged 1e-10");
  // A changed soil is not a conflict of the state's own: the caller names
  // the soil.
  other = state;
  // A caller has to ask both functions: resume_conflict stays silent about the soils' hash, and
  // same_soils alone tells that it differs.
  other.soils_hash = 0x98;
  EXPECT_FALSE(resume_conflict(state.text(), other));
  EXPECT_FALSE(same_soils(state.text(), other));
  // A folder of a kolvat-batch that kept no copy of its manifest and no
  // soils is not resumed, nor merged.
  const std::string older =
      "kolvat-batch state 1\nmanifest-fnv1a64 0000000000001234\nmanifest-runs 10\nshard 1/2\n"
      "on-bracket stop\nreports yes\n";
  // The version parts of the message are built from version_text and version_major, so the
  // expectation follows the program's version when that changes.
  EXPECT_EQ(resume_conflict(older, state),
            "it was written by kolvat-batch 1.x (batch state 1, which records no version); this "
            "is kolvat-batch " +
                std::string(version_text) + ", which reads the folders of kolvat-batch " +
                std::to_string(version_major) +
                ".x: finish the batch with the kolvat-batch that started it, or start a new batch "
                "in another folder");
  EXPECT_FALSE(BatchState::parse(older));
  const std::optional<BatchState> read = BatchState::parse(state.text());
  ASSERT_TRUE(read);
  // The texts are compared after a round trip, so a field that is written but not read back would
  // show. A text cut after 40 characters must not parse as a state with defaults.
  EXPECT_EQ(read->text(), state.text());
  EXPECT_FALSE(BatchState::parse(state.text().substr(0, 40)));
}

const std::string runs_head(runs_header());
const std::string rows_head(rows_header());

// Three runs as a batch writes them: each file as it stands after the
// first k runs, for k from 0 to 3.
struct WrittenRuns {
  // The index is the number of runs done: runs[0] is the header alone and runs[3] the complete
  // file. The three vectors must grow together, as the cases below combine entries of different
  // index to imitate files that reached the disk unevenly.
  std::vector<std::string> runs, rows, digests;
  WrittenRuns() {
    // A read error's message may hold a line end (a soil named with one),
    // in quotes; it has no rows.
    const std::vector<std::pair<std::string, std::string>> made = {
        {"a,loam,1,1e-06,,ok,0,,during_rain,1,2,3,4,5,,read,fixed,,,,,\n", "a,1,A,1,2,3,4\na,2,A,1,2,3,4\n"},
        {"b,loam,1,1e-06,,read_error,29,\"x\ny\",,,,,,,,,fixed,,,,,\n", ""},
        {"c,loam,1,1e-06,,ok,0,,during_rain,1,2,3,4,5,,read,fixed,,,,,\n", "c,1,A,1,2,3,4\n"}};
    runs = {runs_head};
    rows = {rows_head};
    digests = {row_digests_header()};
    for (const auto& [line, run_rows] : made) {
      runs.push_back(runs.back() + line);
      rows.push_back(rows.back() + run_rows);
      std::string digest = digests.back();
      // The ids are single letters, so the first character of the line is the id. For b the digest
      // is taken of an empty text, which lets a run without rows count as complete.
      append_row_digest(digest, line.substr(0, 1), run_rows);
      digests.push_back(digest);
    }
  }
};

// A run counts only when its line, its rows and its digest are all whole:
// a kill leaves the files in the order they were written, a power cut any
// prefix of each (or zeros where data did not reach the disk).
TEST(ResumePoint, KeepsTheRunsCompleteOnDiskAndTheirRowsOnly) {
  const WorkingFolder folder("resume");
  const WrittenRuns w;
  struct Case {
    const char* what;
    std::string runs;
    std::string rows;
    std::string digests;
    // completed counts from the front and stops at the first run that is not whole. redone counts
    // the remaining runs whose line in runs.csv is whole, so a torn last line adds to neither.
    std::size_t completed;
    std::size_t redone;
  };
  std::string zeroed = w.rows[3];
  // The ten zeros fall in the first row of run a, right after the header, so no run is complete
  // and three are redone.
  zeroed.replace(rows_head.size(), 10, std::string(10, '\0'));
  std::string changed = w.rows[3];
  // Changes the last digit of run c's row from 4 to 5. The length and the line end stay as they
  // were, so the digest is what shows the change.
  changed[changed.size() - 2] = '5';
  // Fourteen characters are one row with its line end, so cutting them from rows[1] removes a's
  // second row exactly. When rows stop after a instead, b still counts because it has no rows, and
  // c is the one redone.
  const std::vector<Case> cases = {
      {"nothing yet", "", "", "", 0, 0},
      {"torn header", "id,sta", "", "", 0, 0},
      {"complete", w.runs[3], w.rows[3], w.digests[3], 3, 0},
      {"torn run line", w.runs[2] + "c,o", w.rows[3], w.digests[3], 2, 0},
      {"torn inside quotes", w.runs[1] + "b,loam,1,1e-06,,read_error,29,\"x\n", w.rows[3],
       w.digests[3], 1, 0},
      {"rows of a run not listed", w.runs[1], w.rows[3], w.digests[3], 1, 0},
      {"torn row", w.runs[3], w.rows[2] + "c,1,A,1", w.digests[3], 2, 1},
      {"the last row without its line end", w.runs[3], w.rows[3].substr(0, w.rows[3].size() - 1),
       w.digests[3], 2, 1},
      {"a run's last row lost", w.runs[3], w.rows[1].substr(0, w.rows[1].size() - 14), w.digests[3],
       0, 3},
      {"rows lost after a run without rows", w.runs[3], w.rows[1], w.digests[3], 2, 1},
      {"all rows lost", w.runs[3], rows_head, w.digests[3], 0, 3},
      {"rows.csv cut inside its header", w.runs[3], rows_head.substr(0, 9), w.digests[3], 0, 3},
      {"zeros where rows did not reach the disk", w.runs[3], zeroed, w.digests[3], 0, 3},
      {"a changed row", w.runs[3], changed, w.digests[3], 2, 1},
      {"a digest lost", w.runs[3], w.rows[3], w.digests[2], 2, 1},
      {"a torn digest", w.runs[3], w.rows[3], w.digests[3].substr(0, w.digests[3].size() - 3), 2,
       1},
      {"no digests", w.runs[3], w.rows[3], "", 0, 3},
  };
  for (const Case& c : cases) {
    write_text("runs.csv", c.runs);
    write_text("rows.csv", c.rows);
    write_text("row_digests.csv", c.digests);
    const ResumePoint point = find_resume_point(OutputFolder::open(".", false), nullptr);
    EXPECT_EQ(point.completed, c.completed) << c.what;
    EXPECT_EQ(point.redone, c.redone) << c.what;
    // Run b is the one failed run and comes second, so it is counted once two runs are complete.
    EXPECT_EQ(point.failures.count(), c.completed >= 2 ? 1u : 0u) << c.what;
    if (point.runs_size == 0) continue;  // no header: every file starts again
    // The sizes are where the files are to be cut before appending: what remains must be exactly
    // the file as it stood after the completed runs. For rows and digests a size of 0 is allowed,
    // meaning that the file starts again with its header.
    EXPECT_EQ(c.runs.substr(0, point.runs_size), w.runs[c.completed]) << c.what;
    EXPECT_EQ(c.rows.substr(0, point.rows_size), point.rows_size == 0 ? "" : w.rows[c.completed])
        << c.what;
    EXPECT_EQ(c.digests.substr(0, point.row_digests_size),
              point.row_digests_size == 0 ? "" : w.digests[c.completed])
        << c.what;
  }
  write_text("runs.csv", w.runs[3]);
  write_text("rows.csv", rows_head);
  write_text("row_digests.csv", w.digests[3]);
  // Run b has no rows to lose, yet it is named as well: everything after the first incomplete run
  // is done again, in order.
  EXPECT_EQ(redone_notice(find_resume_point(OutputFolder::open(".", false), nullptr)),
            "kolvat-batch: 3 runs listed in runs.csv not complete on disk (rows or report missing "
            "or cut short) and done again: a, b, c\n");
}

// In a batch of storms each run's storm rows are checked as its rows are:
// a storm run whose storm rows a power cut cut short is done again, and the
// state keeps the storms' hash only there.
TEST(ResumePoint, AStormRunWhoseStormRowsAreNotWholeIsDoneAgain) {
  const WorkingFolder folder("resume-storms");
  std::string runs = runs_header({}, true);
  std::string storm_rows = storm_rows_header();
  std::string digests = row_digests_header();
  std::string storm_digests = row_digests_header();
  for (const char* id : {"a", "b", "c"}) {
    // One more comma is added for each storm column, so the record has as many fields as the storm
    // header.
    runs += std::string(id) + ",loam,1,,,ok,0,,,,,1,,,,read,fixed,,,,," +
            std::string(storm_run_columns().size(), ',') + "\n";
    const std::string mine = std::string(id) + ",0,start,A,1,1,0,0,0,0,0,0,0\n" + id +
                             ",60,end,A,1,1,60,0,0,0,60,0.1,0\n";
    storm_rows += mine;
    // The ordinary rows are empty and their digests match, so the results below depend on the
    // storm rows alone.
    append_row_digest(digests, id, "");
    append_row_digest(storm_digests, id, mine);
  }
  write_text("runs.csv", runs);
  write_text("rows.csv", rows_head);
  write_text("row_digests.csv", digests);
  write_text("storm_row_digests.csv", storm_digests);
  const auto completed = [](const std::string& rows) {
    write_text("storm_rows.csv", rows);
    return find_resume_point(OutputFolder::open(".", false), nullptr, {}, true).completed;
  };
  EXPECT_EQ(completed(storm_rows), 3u);
  // Five characters less tears c's last row and leaves a and b whole. Ten characters after the
  // header, in the next check, are not even a's first row.
  EXPECT_EQ(completed(storm_rows.substr(0, storm_rows.size() - 5)), 2u);
  EXPECT_EQ(completed(storm_rows.substr(0, storm_rows_header().size() + 10)), 0u);
  EXPECT_EQ(completed(""), 0u);
  // Read as a batch without storms, the header is another batch's.
  write_text("storm_rows.csv", storm_rows);
  EXPECT_EQ(find_resume_point(OutputFolder::open(".", false), nullptr).completed, 0u);

  BatchState state;
  EXPECT_EQ(state.text().find("storms"), std::string::npos);
  BatchState stormy = state;
  stormy.storms = "00000000000000ab";
  ASSERT_TRUE(BatchState::parse(stormy.text()));
  EXPECT_EQ(BatchState::parse(stormy.text())->storms, "00000000000000ab");
  EXPECT_FALSE(resume_conflict(stormy.text(), stormy));
  EXPECT_TRUE(same_storms(stormy.text(), stormy));
  // A state that names no storms does not match one that does, so a batch cannot gain storms on
  // resume.
  EXPECT_FALSE(same_storms(state.text(), stormy));
}

// With reports, every listed run's report is checked against its line in
// reports.csv: from the first that is missing, cut, emptied or not a file
// of the batch's own, the runs are done again.
TEST(ResumePoint, ARunWhoseReportIsNotTheOneWrittenIsDoneAgain) {
  const WorkingFolder folder("resume-reports");
  const std::vector<std::string> ids = {"a", "b", "c"};
  std::string runs = runs_head;
  std::string rows = rows_head;
  std::string digests = report_digests_header();
  std::string row_digests = row_digests_header();
  std::filesystem::create_directory("reports");
  for (const std::string& id : ids) {
    runs += id + ",loam,1,1e-06,,ok,0,,during_rain,1,2,3,4,5,,read,fixed,,,,,\n";
    rows += id + ",1,A,1,2,3,4\n";
    append_row_digest(row_digests, id, id + ",1,A,1,2,3,4\n");
    const std::string report = "the report of " + id + "\n";
    append_report_digest(digests, id, report);
    write_text("reports/" + id + ".txt", report);
  }
  write_text("runs.csv", runs);
  write_text("rows.csv", rows);
  write_text("row_digests.csv", row_digests);
  const auto completed = [](const std::function<void()>& damage) {
    // The digests are saved before the damage and written back after the search, because some
    // cases cut or remove reports.csv itself. The three reports are made anew at the start of a
    // call, so no case sees the damage of an earlier one.
    const std::string keep = read_text("reports.csv");
    for (const char* id : {"a", "b", "c"}) {
      std::filesystem::remove(std::string("reports/") + id + ".txt");
      write_text(std::string("reports/") + id + ".txt", std::string("the report of ") + id + "\n");
    }
    damage();
    // The folder is opened after the damage, so that the search meets the files as a resumed batch
    // would find them.
    const OutputFolder out = OutputFolder::open(".", false);
    const ReportFiles reports(out.folder("reports"));
    const std::size_t done = find_resume_point(out, &reports).completed;
    write_text("reports.csv", keep);
    return done;
  };
  write_text("reports.csv", digests);
  EXPECT_EQ(completed([] {}), 3u);
  EXPECT_EQ(completed([] { write_text("reports/b.txt", ""); }), 1u);
  EXPECT_EQ(completed([] { write_text("reports/c.txt", "the report"); }), 2u);
  // The damaged text is as long as the true one, so a check of the size would pass and the hash
  // has to tell.
  EXPECT_EQ(completed([] { write_text("reports/a.txt", "the report of A\n"); }), 0u);
  EXPECT_EQ(completed([] { std::filesystem::remove("reports/b.txt"); }), 1u);
  // Here the reports are whole but c's line in reports.csv is torn. A report without a whole
  // digest cannot be checked, so c is done again; without reports.csv at all, the three are.
  EXPECT_EQ(completed([&] { write_text("reports.csv", digests.substr(0, digests.size() - 3)); }),
            2u);
  EXPECT_EQ(completed([] { std::filesystem::remove("reports.csv"); }), 0u);
#if !defined(_WIN32)
  // The link leads to the very bytes that were written, so size and hash would match. The report
  // is still refused, because it is a link and not a file of the batch.
  EXPECT_EQ(completed([] {
              std::filesystem::rename("reports/b.txt", "b.txt");
              std::filesystem::create_symlink("../b.txt", "reports/b.txt");
            }),
            1u);
#endif
}

// commit fixes what has been appended so far, and roll_back drops what came after it. Here "two"
// disappears, "one" stays, and "three" follows directly where "two" had begun.
TEST(AppendFile, ARolledBackAppendLeavesTheLastCommit) {
  const WorkingFolder folder("append");
  // The complete line "head" with its line end is 5 bytes, the size given to AppendFile below, so
  // "torn" is dropped before the first append.
  write_text("f.csv", "head\ntorn");
  {
    AppendFile file(OutputFolder::open(".", false), "f.csv", 5, false);  // cut to the complete line
    file.append("one\n");
    file.commit();
    file.append("two\n");
    file.roll_back();
    file.append("three\n");
    file.commit();
  }
  EXPECT_EQ(read_text("f.csv"), "head\none\nthree\n");
}

}  // namespace
}  // namespace kolvat::batch
