// kolvat-batch among real file-system objects a careless or hostile user
// leaves about: links in the output folder, files it did not write, a
// manifest from a pipe, a FIFO or standard input, a manifest or a soil that
// changes, reports damaged after the batch, limits on memory and files.
// Each is refused with a clear message or handled, and nothing is lost or
// overwritten. Unix: links, FIFOs and resource limits.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "batch_process_support.hpp"

namespace kolvat::batch::testing {
namespace {

namespace fs = std::filesystem;

// Runs `command` with /bin/sh in `dir`, standard input the null device
// unless the command says otherwise; its status and standard error.
ProgramResult shell(const fs::path& dir, const std::string& command) {
  const fs::path err = dir / "stderr.txt";
  const std::string line =
      "cd '" + dir.string() + "' && { " + command + " ; } </dev/null 2>'" + err.string() + "'";
  ProgramResult result;
  const int raw = std::system(line.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.err = read_file_bytes(err);
  fs::remove(err);
  return result;
}

const std::string exe = std::string("'") + KOLVAT_BATCH_EXE + "'";

// FNV-1a of 64 bits, as its definition gives it, in 16 hexadecimal digits.
std::string fnv1a64_hex(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A small batch: two soils, four runs, with reports.
class SmallBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    copy_examples(dir_.path(), {"loam", "sand"});
    manifest_ =
        "id,soil,wtd,rain,setim\n"
        "a,loam,1.5,5e-6,\n"
        "b,loam,1.5,5e-6,3600\n"
        "c,sand,0.5,2e-4,\n"
        "d,sand,1,1e-5,600\n";
    dir_.write("m.csv", manifest_);
    ASSERT_EQ(batch(dir_.path(), {"run", "m.csv", "--out", "whole", "--reports"}).status, 0);
    whole_ = batch_files(dir_.path() / "whole");
    dir_.write("precious.txt", "PRECIOUS\n");
  }

  fs::path path(const std::string& name) const { return dir_.path() / name; }
  std::string precious() const { return read_file_bytes(path("precious.txt")); }
  // A finished copy of the whole batch, in `out`.
  void finished_batch(const std::string& out) const {
    fs::copy(path("whole"), path(out), fs::copy_options::recursive);
  }
  ProgramResult run(const std::string& out, std::vector<std::string> more = {}) const {
    std::vector<std::string> args{"run", "m.csv", "--out", out, "--reports"};
    args.insert(args.end(), more.begin(), more.end());
    return batch(dir_.path(), args);
  }

  const TempDir dir_{"batch-file-system"};
  std::string manifest_;
  std::map<std::string, std::string> whole_;
};

TEST_F(SmallBatch, ANewBatchTakesOnlyAnEmptyOrNewFolder) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;  // the folder's content before the batch
  };
  const fs::path target = path("precious.txt");
  const std::vector<Case> cases = {
      {"a report a link",
       [&](const fs::path& out) {
         fs::create_directories(out / "reports");
         fs::create_symlink(target, out / "reports" / "a.txt");
       }},
      {"rows.csv a link",
       [&](const fs::path& out) { fs::create_symlink(target, out / "rows.csv"); }},
      {"runs.csv a link",
       [&](const fs::path& out) { fs::create_symlink(target, out / "runs.csv"); }},
      {"reports a link",
       [&](const fs::path& out) {
         fs::create_directories(path("elsewhere"));
         fs::create_symlink(path("elsewhere"), out / "reports");
       }},
      {"a rows.csv of no batch",
       [](const fs::path& out) { write_file_bytes(out / "rows.csv", "keep\n"); }},
      {"a runs.csv of no batch",
       [](const fs::path& out) { write_file_bytes(out / "runs.csv", "keep\n"); }},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = "o" + std::to_string(++number);
    fs::create_directories(path(out));
    c.make(path(out));
    const std::vector<std::string> before = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(path(out)))
        names.push_back(entry.path().filename());
      return names;
    }();
    const ProgramResult result = run(out);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(" is not empty (it holds "), std::string::npos) << result.err;
    EXPECT_EQ(precious(), "PRECIOUS\n");
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(path(out)))
      after.push_back(entry.path().filename());
    std::sort(after.begin(), after.end());
    std::vector<std::string> sorted = before;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(after, sorted);
    if (fs::exists(path(out) / "rows.csv") && !fs::is_symlink(path(out) / "rows.csv")) {
      EXPECT_EQ(read_file_bytes(path(out) / "rows.csv"), "keep\n");
    }
  }
  EXPECT_TRUE(!fs::exists(path("elsewhere")) || fs::is_empty(path("elsewhere")));
}

// In a batch's own folder, a link put in the place of one of its files is
// refused where the batch would write through it, and replaced where the
// batch writes a whole new file: it never leads a write elsewhere.
TEST_F(SmallBatch, ResumingWritesThroughNoLinkPutInTheFolder) {
  struct Case {
    const char* what;
    const char* name;  // replaced by a link to precious.txt (or to a folder)
    int status;
    const char* message;  // expected on standard error; "" for none
  };
  const std::vector<Case> cases = {
      {"a report", "reports/a.txt", 0,
       "not complete on disk (rows or report missing or cut "
       "short) and done again: a, b, c, d\n"},
      {"the copy of the manifest", "manifest.csv", 0, ""},
      {"runs.csv", "runs.csv", 2, "runs.csv is a symbolic link"},
      {"rows.csv", "rows.csv", 2, "rows.csv is a symbolic link"},
      {"row_digests.csv", "row_digests.csv", 2, "row_digests.csv is a symbolic link"},
      {"reports.csv", "reports.csv", 2, "reports.csv is a symbolic link"},
      {"the lock", "batch.lock", 2, "batch.lock is a symbolic link"},
      {"the state", "batch.state", 2, "batch.state is a symbolic link"},
      {"the reports' folder", "reports", 2, "reports is a symbolic link"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = "r" + std::to_string(++number);
    finished_batch(out);
    const fs::path link = path(out) / c.name;
    const bool folder = fs::is_directory(link);
    const fs::path target = folder ? path(out + "-elsewhere") : path("precious.txt");
    if (folder)
      fs::rename(link, target);
    else
      fs::remove(link);
    fs::create_symlink(target, link);
    const ProgramResult result = run(out, {"--resume"});
    EXPECT_EQ(result.status, c.status) << result.err;
    if (*c.message != '\0') {
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, "");
    }
    if (c.status == 0) {
      EXPECT_EQ(differing_files(batch_files(path(out)), whole_), std::vector<std::string>{});
      EXPECT_FALSE(fs::is_symlink(link));
    }
    EXPECT_EQ(precious(), "PRECIOUS\n");
  }
}

// A snapshot made with hard links (cp -al) shares every file with the
// batch: a resume writes new files renamed into place, and the snapshot
// keeps what it had.
TEST_F(SmallBatch, AResumeLeavesAHardLinkedSnapshotAsItWas) {
  finished_batch("linked");
  for (const char* name : {"runs.csv", "rows.csv", "row_digests.csv", "reports.csv"}) {
    const std::string bytes = read_file_bytes(path("linked") / name);
    fs::remove(path("linked") / name);
    write_file_bytes(path("linked") / name, bytes.substr(0, bytes.size() * 2 / 3));
  }
  ASSERT_EQ(shell(dir_.path(), "cp -al linked snapshot").status, 0);
  const auto snapshot = batch_files(path("snapshot"));
  const ProgramResult resumed = run("linked", {"--resume"});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(differing_files(batch_files(path("linked")), whole_), std::vector<std::string>{});
  EXPECT_EQ(differing_files(batch_files(path("snapshot")), snapshot), std::vector<std::string>{});
}

// A folder that cannot be made says why and where, and a batch.state that
// is empty or cut short is named damaged, not of another version.
TEST_F(SmallBatch, AFolderThatCannotBeTakenSaysWhy) {
  fs::create_directories(path("closed"));
  bool mounted = false;
  if (geteuid() == 0) {  // permissions do not stop root: a read-only file system does
    const std::string mount = "mount -t tmpfs -o ro tmpfs '" + path("closed").string() + "'";
    mounted = std::system((mount + " 2>/dev/null").c_str()) == 0;
  } else {
    fs::permissions(path("closed"), fs::perms::owner_read | fs::perms::owner_exec);
  }
  if (mounted || geteuid() != 0) {
    const ProgramResult refused = run("closed/out");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(
        refused.err.find("closed/out: cannot make the folder in " + path("closed").string() + " ("),
        std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.err.find("No such file"), std::string::npos) << refused.err;
  }
  if (mounted) {
    EXPECT_EQ(std::system(("umount '" + path("closed").string() + "'").c_str()), 0);
  }
  fs::permissions(path("closed"), fs::perms::owner_all);

  for (const auto& [state, why] :
       {std::pair<std::string, const char*>{"", "(empty)"},
        {"kolvat-batch st", "(cut short or changed)"},
        {"kolvat-batch state 5\nmanifest-f", "(cut short or changed)"},
        {"kolvat-batch state 5\nkolvat-version two\n", "(cut short or changed)"}}) {
    finished_batch("damaged-state");
    write_file_bytes(path("damaged-state/batch.state"), state);
    const ProgramResult refused = run("damaged-state", {"--resume"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(std::string("its batch.state is damaged ") + why), std::string::npos)
        << refused.err;
    fs::remove_all(path("damaged-state"));
  }
}

// The manifest is read once, so that a source that gives its bytes only
// once runs whole: a pipe to standard input ("-" or /dev/stdin), a
// process substitution, a FIFO. Each gives the files of the manifest read
// from a file; soils are absolute here (a pipe has no folder), or relative
// to the working directory for "-".
TEST_F(SmallBatch, AManifestFromAPipeOrAFifoIsReadOnce) {
  std::string absolute = manifest_;
  for (const char* soil : {"loam", "sand"}) {
    for (std::size_t at;
         (at = absolute.find(std::string(",") + soil + ",")) != std::string::npos;) {
      absolute.replace(at + 1, std::string(soil).size(), path(soil).string());
    }
  }
  dir_.write("abs.csv", absolute);
  ASSERT_EQ(batch(dir_.path(), {"run", "abs.csv", "--out", "from-file", "--reports"}).status, 0);
  const auto from_file = batch_files(path("from-file"));
  ASSERT_EQ(mkfifo(path("fifo.csv").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"dash", "cat m.csv | " + exe + " run - --out dash --reports"},
      {"stdin", "cat abs.csv | " + exe + " run /dev/stdin --out stdin --reports"},
      {"substituted", "bash -c \"" + exe + " run <(cat abs.csv) --out substituted --reports\""},
      {"fifo", "{ cat abs.csv > fifo.csv & } ; " + exe + " run fifo.csv --out fifo --reports"},
  };
  for (const auto& [out, command] : commands) {
    SCOPED_TRACE(out);
    const ProgramResult result = shell(dir_.path(), command);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(differing_files(batch_files(path(out)), out == "dash" ? whole_ : from_file),
              std::vector<std::string>{});
  }
  // And resumed from a pipe: the same bytes, nothing to do.
  EXPECT_EQ(
      shell(dir_.path(), "cat m.csv | " + exe + " run - --out dash --reports --resume").status, 0);
  EXPECT_EQ(differing_files(batch_files(path("dash")), whole_), std::vector<std::string>{});
}

// The batch keeps what it ran from: its folder holds the manifest it
// checked and each soil's size and hash; a resume with a soil whose file
// has changed is refused, naming it, and changes nothing.
TEST_F(SmallBatch, AResumeWithAChangedSoilIsRefused) {
  EXPECT_EQ(read_file_bytes(path("whole") / "manifest.csv"), manifest_);
  std::vector<std::vector<std::string>> soils = {{"soil", "parameter_file", "bytes", "fnv1a64"}};
  for (const std::string soil : {"loam", "sand"}) {
    const std::string bytes = read_file_bytes(path(soil) / "kolvat.iso");
    soils.push_back({soil, soil + "/kolvat.iso", std::to_string(bytes.size()), fnv1a64_hex(bytes)});
  }
  EXPECT_EQ(csv_records(path("whole") / "soils.csv"), soils);
  finished_batch("changed");
  std::string soil = read_file_bytes(path("sand/kolvat.iso"));
  soil.replace(soil.find('\n'), 0, " ");
  write_file_bytes(path("sand/kolvat.iso"), soil);
  const ProgramResult result = run("changed", {"--resume"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "kolvat-batch: cannot resume the batch in " + path("changed").string() +
                ": soil 'sand' has changed since the batch started, and its runs would mix "
                "results of two soils; restore it, or start a new batch in another folder\n");
  EXPECT_EQ(differing_files(batch_files(path("changed")), whole_), std::vector<std::string>{});
}

// Reports emptied or cut after the batch (or torn by a power cut) are
// found on resume, and their runs done again.
TEST_F(SmallBatch, DamagedReportsAreDoneAgainOnResume) {
  finished_batch("damaged");
  write_file_bytes(path("damaged/reports/b.txt"), "");
  const std::string c = read_file_bytes(path("damaged/reports/c.txt"));
  write_file_bytes(path("damaged/reports/c.txt"), c.substr(0, c.size() / 2));
  const ProgramResult result = run("damaged", {"--resume"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(differing_files(batch_files(path("damaged")), whole_), std::vector<std::string>{});
}

// A manifest's own field holding a line end is a quoted field of runs.csv,
// which resuming reads as one record.
TEST_F(SmallBatch, ALineEndInAQuotedFieldIsPartOfItsRecord) {
  std::string manifest = "id,soil,wtd,rain,setim,site\n";
  for (std::size_t at = manifest_.find('\n') + 1; at < manifest_.size();) {
    const std::size_t end = manifest_.find('\n', at);
    const char id = manifest_[at];
    manifest += manifest_.substr(at, end - at) + (id == 'b' ? ",\"North\nfield\"\n" : ",x\n");
    at = end + 1;
  }
  dir_.write("n.csv", manifest);
  const std::vector<std::string> args{"run", "n.csv", "--out", "newline", "--reports"};
  ASSERT_EQ(batch(dir_.path(), args).status, 0);
  const auto done = batch_files(path("newline"));
  const auto runs = csv_records(path("newline/runs.csv"));
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[2].back(), "North\nfield");
  std::vector<std::string> resumed = args;
  resumed.push_back("--resume");
  EXPECT_EQ(batch(dir_.path(), resumed).status, 0);
  EXPECT_EQ(differing_files(batch_files(path("newline")), done), std::vector<std::string>{});
  // Cut inside the quoted field, after its line end, as a kill may leave
  // it: the run is done again, and the next ones, as if never stopped.
  const std::string text = done.at("runs.csv");
  write_file_bytes(path("newline/runs.csv"), text.substr(0, text.find("North\nfield") + 6));
  EXPECT_EQ(batch(dir_.path(), resumed).status, 0);
  EXPECT_EQ(differing_files(batch_files(path("newline")), done), std::vector<std::string>{});
}

// Address and thread sanitizers reserve terabytes of address space, so
// their builds cannot run under a limit on it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool address_space_limited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool address_space_limited = false;
#else
constexpr bool address_space_limited = true;
#endif
#else
constexpr bool address_space_limited = true;
#endif

// A manifest that is no CSV file, or no name at all, is refused at once
// with one line saying why, however much it would give, and no output
// folder is made.
TEST_F(SmallBatch, AManifestThatCannotBeOneIsRefusedAtOnce) {
  struct Case {
    const char* manifest;  // as the shell gets it
    const char* out;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"/dev/zero", "zero",
       "/dev/zero:1:1: a field longer than 4096 bytes, starting '" +
           [] {
             std::string nuls;
             for (int i = 0; i < 20; ++i) nuls += "\\x00";
             return nuls;
           }() +
           "...'\n"},
      {"loam", "folder", "kolvat-batch: loam is a folder; the manifest is a CSV file\n"},
      {"''", "unnamed",
       "kolvat-batch: the manifest's name is empty; name a CSV file, or - for standard input\n"},
      {"m.csv", "''", "kolvat-batch: --out is empty; name the output folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manifest);
    const ProgramResult result = batch(dir_.path(), {"run", c.manifest, "--out", c.out});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.message);
    EXPECT_FALSE(fs::exists(path(c.out)));
  }
}

// Shards made by other numerics are not one batch: their runs would mix
// the fixed rule's values with the converged ones.
TEST_F(SmallBatch, ShardsOfOtherNumericsAreNotMerged) {
  ASSERT_EQ(run("fixed1", {"--shard", "1/2"}).status, 0);
  ASSERT_EQ(run("converged2", {"--shard", "2/2", "--numerics", "converged"}).status, 0);
  ASSERT_EQ(
      run("tighter2", {"--shard", "2/2", "--numerics", "converged", "--tolerance", "1e-8"}).status,
      0);
  ASSERT_EQ(run("converged1", {"--shard", "1/2", "--numerics", "converged"}).status, 0);
  for (const auto& [first, second] :
       {std::pair{"fixed1", "converged2"}, std::pair{"converged1", "tighter2"}}) {
    const ProgramResult refused = batch(dir_.path(), {"merge", first, second, "--out", "mixed"});
    EXPECT_EQ(refused.status, 2) << first << " " << second;
    EXPECT_NE(refused.err.find("another batch than"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("(numerics)"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(path("mixed")));
  }
  EXPECT_EQ(batch(dir_.path(), {"merge", "converged1", "converged2", "--out", "same"}).status, 0);
}

// A merge that fails leaves nothing in place of its target, nor beside
// it, and the same merge succeeds once the shard is complete. A shard
// count far beyond the folders given is refused before anything is made
// of it (under a limit on memory where the build allows one).
TEST_F(SmallBatch, AFailedMergeLeavesNoHalfMergedFolder) {
  for (const char* shard : {"1/2", "2/2"}) {
    const std::string out = std::string("shard") + shard[0];
    ASSERT_EQ(run(out, {"--shard", shard}).status, 0);
  }
  const std::string runs = read_file_bytes(path("shard2/runs.csv"));
  write_file_bytes(path("shard2/runs.csv"), runs.substr(0, runs.rfind('\n', runs.size() - 2) + 1));
  fs::create_directories(path("empty"));
  for (const char* target : {"merged", "empty"}) {
    SCOPED_TRACE(target);
    const ProgramResult failed = batch(dir_.path(), {"merge", "shard1", "shard2", "--out", target});
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.err.find("shard 2/2 is not complete; resume it first"), std::string::npos)
        << failed.err;
  }
  EXPECT_FALSE(fs::exists(path("merged")));
  EXPECT_TRUE(fs::is_empty(path("empty")));
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
  ASSERT_EQ(run("shard2", {"--shard", "2/2", "--resume"}).status, 0);
  const ProgramResult merged = batch(dir_.path(), {"merge", "shard1", "shard2", "--out", "merged"});
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(differing_files(batch_files(path("merged")), whole_), std::vector<std::string>{});

  finished_batch("huge");
  std::string state = read_file_bytes(path("huge/batch.state"));
  state.replace(state.find("shard 1/1"), 9, "shard 1/300000000");
  write_file_bytes(path("huge/batch.state"), state);
  const std::string limit = address_space_limited ? "ulimit -v 300000 && " : "";
  const ProgramResult huge = shell(dir_.path(), limit + exe + " merge huge --out m3");
  EXPECT_EQ(huge.status, 2);
  EXPECT_EQ(huge.err,
            "kolvat-batch merge: huge: shard 1/300000000 is one of 300000000 shards, but 1 folders "
            "are given\n");
  EXPECT_FALSE(fs::exists(path("m3")));
}

// examples/batch/parallel.sh runs the sweep in shards and merges them; run
// again on the finished sweep, it changes nothing and says so.
TEST_F(SmallBatch, TheParallelExampleRunAgainOnAFinishedSweepChangesNothing) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "no GNU parallel";
  const std::string command = "KOLVAT_BATCH=" + exe + " KOLVAT_BATCH_OPTIONS=--reports bash '" +
                              (source_dir / "examples/batch/parallel.sh").string() +
                              "' m.csv par 2";
  const ProgramResult first = shell(dir_.path(), command);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(differing_files(batch_files(path("par/merged")), whole_), std::vector<std::string>{});
  const ProgramResult again = shell(dir_.path(), command);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(
      again.err.find("parallel.sh: par/merged holds this sweep, merged already; nothing to do"),
      std::string::npos)
      << again.err;
  EXPECT_EQ(differing_files(batch_files(path("par/merged")), whole_), std::vector<std::string>{});
}

// What the system refuses (threads, file descriptors) is a clear
// diagnostic and status 2, never an abort, and a new batch refused so
// leaves no folder behind.
TEST_F(SmallBatch, ResourcesTheSystemRefusesEndTheBatchWithADiagnostic) {
  struct Case {
    const char* limit;  // ulimit option and value
    const char* jobs;
    const char* message;
  };
  std::vector<Case> cases = {{"-n 6", "1", "Too many open files"}};
  if (address_space_limited) {
    cases.push_back({"-v 200000", "64", "cannot start 64 threads"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    const std::string out = std::string("limited") + c.jobs;
    const ProgramResult result =
        shell(dir_.path(), std::string("ulimit ") + c.limit + " && " + exe + " run m.csv --out " +
                               out + " --reports --jobs " + c.jobs);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(fs::exists(path(out)));
  }
}

}  // namespace
}  // namespace kolvat::batch::testing
