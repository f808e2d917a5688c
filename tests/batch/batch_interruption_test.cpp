// A batch that is killed, interrupted or runs out of space loses nothing:
// its files end on a complete run, and resuming it until it is done gives
// the files of a batch that never stopped. Unix: real signals and limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch/resume_point.hpp"
#include "batch_process_support.hpp"

namespace kolvat::batch::testing {
namespace {

// Starts kolvat-batch in `dir`, its output streams in `dir`/streams.txt.
// `file_size_limit` (bytes, 0 none) stands in for a full disk: writes past
// it fail with EFBIG, as writes to a full disk fail with ENOSPC.
pid_t start_batch(const std::filesystem::path& dir, std::vector<std::string> args,
                  rlim_t file_size_limit = 0) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(126);
  const std::string streams = (dir / "streams.txt").string();
  if (!freopen(streams.c_str(), "a", stderr) || !freopen("/dev/null", "r", stdin)) _exit(126);
  if (file_size_limit != 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{file_size_limit, file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::vector<char*> argv{const_cast<char*>(KOLVAT_BATCH_EXE)};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(KOLVAT_BATCH_EXE, argv.data());
  _exit(127);
}

// The exit status, or 128 + the signal that ended the process.
int wait_for(pid_t pid) {
  int raw = 0;
  waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Whether the folder's files end on a complete run: nothing to drop.
void expect_complete_runs(const std::filesystem::path& out) {
  const std::string runs = read_file_bytes(out / "runs.csv");
  const std::string rows = read_file_bytes(out / "rows.csv");
  const OutputFolder folder = OutputFolder::open(out.string(), false);
  const ReportFiles reports(folder.folder("reports"));
  const ResumePoint point = find_resume_point(folder, &reports);
  EXPECT_EQ(point.runs_size, runs.size());
  EXPECT_EQ(point.rows_size, rows.size());
}

// A manifest of table runs long enough to be stopped in the middle (about
// half a second on two threads), and the files of its batch run without a
// stop; made once for all the tests.
class InterruptedBatch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir("batch-interrupted");
    copy_examples(dir_->path(), {"loam", "sand", "clay", "silt"});
    const ProgramResult grid = grid_manifest(
        dir_->path(),
        {"--soil", "loam", "sand", "clay", "silt", "--wtd", "1,1.5", "--rain", "5e-6,2e-4"});
    ASSERT_EQ(grid.status, 0) << grid.err;
    const ProgramResult whole =
        batch(dir_->path(), {"run", "m.csv", "--out", "whole", "--reports", "--quiet"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    whole_ = new std::map<std::string, std::string>(batch_files(dir_->path() / "whole"));
  }
  static void TearDownTestSuite() {
    delete whole_;
    delete dir_;
  }

  static std::vector<std::string> run_args(const std::string& out, const char* jobs = "2") {
    return {"run", "m.csv", "--out", out, "--reports", "--jobs", jobs, "--resume", "--quiet"};
  }

  // Waits until the batch writing `out` has written its first run. One
  // thread then has most of its runs still to do, however fast the machine.
  static void wait_for_first_run(const std::string& out) {
    const auto runs = dir_->path() / out / "runs.csv";
    for (int i = 0; i < 5000; ++i) {
      const std::string bytes = read_file_bytes(runs);
      if (std::count(bytes.begin(), bytes.end(), '\n') >= 2) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FAIL() << "no run written in " << out;
  }

  // Resumes `out` until it is done; the batch's files then.
  static std::map<std::string, std::string> resume_until_done(const std::string& out) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (wait_for(start_batch(dir_->path(), run_args(out))) == 0) break;
    }
    return batch_files(dir_->path() / out);
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::map<std::string, std::string>* whole_ = nullptr;
  static constexpr std::size_t run_count = 16;
};

TEST_F(InterruptedBatch, KilledAtRandomMomentsAndResumedGivesTheSameFiles) {
  // The kills fall within the time the batch takes here, so that most of
  // them land in its middle on a fast machine as on a slow one.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(wait_for(start_batch(dir_->path(), run_args("timed"))), 0);
  const auto whole_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
  std::mt19937 random(20240613);
  std::uniform_int_distribution<long> delay_ms(1 + whole_ms / 50, 1 + whole_ms / 4);
  int kills = 0;
  for (int round = 0; round < 8; ++round) {
    const pid_t pid = start_batch(dir_->path(), run_args("killed"));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
    kill(pid, SIGKILL);
    if (wait_for(pid) == 128 + SIGKILL) ++kills;
  }
  EXPECT_GE(kills, 4);  // most rounds were killed before they were done
  EXPECT_EQ(differing_files(resume_until_done("killed"), *whole_), std::vector<std::string>{});
  // A kill leaves the files in the order they were written: no run that
  // runs.csv lists ever lacks its rows, so none is done again.
  const std::string streams = read_file_bytes(dir_->path() / "streams.txt");
  EXPECT_EQ(streams.find("done again"), std::string::npos) << streams;
}

// A batch of storms killed at random moments and resumed gives the files of
// one that never stopped, its storm rows and their digests included; a
// power cut that cut its storm rows short redoes the runs not whole.
TEST(InterruptedStormBatch, KilledAndResumedGivesTheSameFiles) {
  const TempDir dir("batch-storms-killed");
  copy_examples(dir.path(), {"loam", "sand", "clay", "silt"});
  write_storms(dir.path());
  // Two thousand runs, about a second on two threads: storm runs are fast.
  std::string depths;
  for (int k = 0; k < 20; ++k) {
    if (k != 0) depths += ',';
    depths += std::to_string(5 + k);
    depths += "e-1";
  }
  const ProgramResult grid = grid_manifest(
      dir.path(), {"--soil", "loam", "sand", "clay", "silt", "--wtd", depths, "--rain", "5e-6",
                   "--storm", "storms/block.csv", "storms/bursts.csv", "storms/triangle.csv",
                   "--depression-storage", "0,0.0005,0.001,0.0015,0.002,0.003,0.004,0.005"});
  ASSERT_EQ(grid.status, 0) << grid.err;
  const auto args = [](const std::string& out) {
    return std::vector<std::string>{
        "run",           "m.csv",    "--out",        out,        "--jobs", "2", "--times",
        "600,3600,7200", "--resume", "--on-bracket", "continue", "--quiet"};
  };
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(wait_for(start_batch(dir.path(), args("whole"))), 0);
  const auto whole_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
  const auto whole = storm_batch_files(dir.path() / "whole");
  // Each round resumes the one before, so a round's delay is at most a fifth
  // of the whole batch's time: four rounds at the longest delay still leave
  // work to kill, on a slow machine (two cores, ThreadSanitizer) as on a
  // fast one.
  std::mt19937 random(20270103);
  std::uniform_int_distribution<long> delay_ms(1 + whole_ms / 50, 1 + whole_ms / 5);
  int kills = 0;
  for (int round = 0; round < 8; ++round) {
    const pid_t pid = start_batch(dir.path(), args("killed"));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
    kill(pid, SIGKILL);
    if (wait_for(pid) == 128 + SIGKILL) ++kills;
  }
  EXPECT_GE(kills, 3);
  ASSERT_EQ(wait_for(start_batch(dir.path(), args("killed"))), 0);
  EXPECT_EQ(differing_files(storm_batch_files(dir.path() / "killed"), whole),
            std::vector<std::string>{});
  // A kill leaves the files in the order they were written: no run that
  // runs.csv lists lacks its storm rows, so none is done again.
  EXPECT_EQ(read_file_bytes(dir.path() / "streams.txt").find("done again"), std::string::npos);

  // The storm rows cut short, as a power cut may leave them.
  std::filesystem::copy(dir.path() / "whole", dir.path() / "cut",
                        std::filesystem::copy_options::recursive);
  const std::string storm_rows = whole.at("storm_rows.csv");
  write_file_bytes(dir.path() / "cut" / "storm_rows.csv",
                   storm_rows.substr(0, storm_rows.size() / 3));
  ASSERT_EQ(wait_for(start_batch(dir.path(), args("cut"))), 0);
  EXPECT_EQ(differing_files(storm_batch_files(dir.path() / "cut"), whole),
            std::vector<std::string>{});
  const std::string streams = read_file_bytes(dir.path() / "streams.txt");
  EXPECT_NE(streams.find("not complete on disk"), std::string::npos) << streams;
}

// A power cut can leave any prefix of each file: a run's line cut short,
// rows of a run that has no line, a report missing. Resuming drops those
// and redoes the runs.
TEST_F(InterruptedBatch, TornLastRecordsAreDroppedAndRedone) {
  const auto out = dir_->path() / "torn";
  std::filesystem::create_directories(out);
  for (const auto& [name, bytes] : *whole_) {
    std::filesystem::create_directories((out / name).parent_path());
    write_file_bytes(out / name, bytes);
  }
  const std::string runs = read_file_bytes(out / "runs.csv");
  const std::size_t last_lines = runs.rfind('\n', runs.rfind('\n', runs.size() - 2) - 1);
  write_file_bytes(out / "runs.csv", runs.substr(0, last_lines + 10));
  const std::string rows = read_file_bytes(out / "rows.csv");
  write_file_bytes(out / "rows.csv", rows.substr(0, rows.size() - 30));
  // The report of a listed run lost as well: from there on runs are redone.
  std::filesystem::remove(out / "reports" / "clay_w1_r5e-06.txt");
  EXPECT_EQ(differing_files(resume_until_done("torn"), *whole_), std::vector<std::string>{});
}

// A power cut leaves each file at its last synced length or longer: any
// prefix of each, whatever the others keep (runs.csv may keep lines whose
// rows were lost). However the files are cut, resuming does again exactly
// the runs that are not whole on disk, names the first of them, and ends
// with the files of a batch that never stopped.
TEST_F(InterruptedBatch, ResumeAfterAPowerCutRedoesEveryRunNotWholeOnDisk) {
  const std::string& rows = whole_->at("rows.csv");
  const std::string& digests = whole_->at("row_digests.csv");
  const std::string header = rows.substr(0, rows.find('\n') + 1);
  // Where the n-th line of `text` starts, and the id of the line at `at`.
  const auto line_start = [](const std::string& text, int n) {
    std::size_t at = 0;
    while (n-- > 0) at = text.find('\n', at) + 1;
    return at;
  };
  const auto id_at = [&](std::size_t at) {
    const std::size_t start = at < header.size() ? header.size() : rows.rfind('\n', at - 1) + 1;
    return rows.substr(start, rows.find(',', start) - start);
  };
  const std::size_t run_end = line_start(rows, 211);  // after the first run's 210 rows
  const std::size_t near_40 = rows.find('\n', rows.size() * 2 / 5) + 8;
  struct Cut {
    const char* what;
    std::size_t rows;     // bytes of rows.csv kept
    std::size_t digests;  // bytes of row_digests.csv kept
    std::string first_redone;
  };
  const std::vector<Cut> cuts = {
      {"rows.csv inside its header", 5, digests.size(), id_at(0)},
      {"rows.csv its header only", header.size(), digests.size(), id_at(0)},
      {"rows.csv inside a row of the first run", header.size() + 20, digests.size(), id_at(0)},
      {"rows.csv at a row's end inside a run", line_start(rows, 4), digests.size(), id_at(0)},
      {"rows.csv at a run's end", run_end, digests.size(), id_at(run_end)},
      {"rows.csv before a run's last line end", run_end - 1, digests.size(), id_at(0)},
      {"rows.csv cut at 40 %", near_40, digests.size(), id_at(near_40)},
      {"rows.csv one byte short", rows.size() - 1, digests.size(), id_at(rows.size() - 1)},
      {"row_digests.csv inside its third line", rows.size(), line_start(digests, 3) + 4,
       id_at(line_start(rows, 2 * 210 + 1))},
  };
  int number = 0;
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    const std::string out = "cut" + std::to_string(++number);
    for (const auto& [name, bytes] : *whole_) {
      std::filesystem::create_directories((dir_->path() / out / name).parent_path());
      write_file_bytes(dir_->path() / out / name, bytes);
    }
    write_file_bytes(dir_->path() / out / "rows.csv", rows.substr(0, cut.rows));
    write_file_bytes(dir_->path() / out / "row_digests.csv", digests.substr(0, cut.digests));
    const ProgramResult resumed = batch(dir_->path(), run_args(out));
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("and done again: " + cut.first_redone), std::string::npos)
        << resumed.err;
    EXPECT_EQ(differing_files(batch_files(dir_->path() / out), *whole_),
              std::vector<std::string>{});
  }
  // Cuts of every file at once, at random offsets.
  std::mt19937 random(20270103);
  for (int trial = 0; trial < 6; ++trial) {
    const std::string out = "random-cut" + std::to_string(trial);
    for (const auto& [name, bytes] : *whole_) {
      std::filesystem::create_directories((dir_->path() / out / name).parent_path());
      const bool cut =
          name.find(".csv") != std::string::npos && name != "manifest.csv" && name != "soils.csv";
      write_file_bytes(dir_->path() / out / name,
                       cut ? bytes.substr(0, random() % (bytes.size() + 1)) : bytes);
    }
    EXPECT_EQ(differing_files(resume_until_done(out), *whole_), std::vector<std::string>{})
        << trial;
  }
}

// Two batches started on one new folder at nearly the same moment: one
// takes it and finishes it whole, the other is refused and touches nothing
// of it, whichever starts, makes the folder or locks first.
TEST_F(InterruptedBatch, RacingStartsLeaveOneWholeBatch) {
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(wait_for(start_batch(dir_->path(), run_args("race-timed"))), 0);
  const long whole_ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count());
  std::mt19937 random(20270104);
  std::uniform_int_distribution<long> delay_us(0, 1000 * (1 + whole_ms / 3));
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    const std::string out = "race" + std::to_string(trial);
    std::vector<std::string> args = run_args(out);
    args.erase(std::find(args.begin(), args.end(), "--resume"));  // two new batches
    const pid_t first = start_batch(dir_->path(), args);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    const pid_t second = start_batch(dir_->path(), args);
    const int statuses[] = {wait_for(first), wait_for(second)};
    EXPECT_EQ(std::count(std::begin(statuses), std::end(statuses), 0), 1);
    EXPECT_EQ(std::count(std::begin(statuses), std::end(statuses), 2), 1);
    EXPECT_EQ(differing_files(batch_files(dir_->path() / out), *whole_),
              std::vector<std::string>{});
  }
}

// The loser of the lock leaves the folder as the holder has it, in the
// middle of its start: its lock file and its manifest's spool stay.
TEST_F(InterruptedBatch, ABatchRefusedTheLockTouchesNothing) {
  const auto out = dir_->path() / "held";
  std::filesystem::create_directories(out);
  write_file_bytes(out / "manifest.csv.tmp", "id,soil,wtd,rain,setim\n");
  const int lock = open((out / "batch.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  struct stat before {};
  fstat(lock, &before);
  std::vector<std::string> args = run_args("held");
  args.erase(std::find(args.begin(), args.end(), "--resume"));
  const ProgramResult refused = batch(dir_->path(), args);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("in use by another kolvat-batch"), std::string::npos) << refused.err;
  struct stat after {};
  EXPECT_EQ(stat((out / "batch.lock").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read_file_bytes(out / "manifest.csv.tmp"), "id,soil,wtd,rain,setim\n");
  close(lock);
}

TEST_F(InterruptedBatch, ASignalLetsRunsInFlightFinishAndEndsWith128PlusIt) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    const std::string out = "signal" + std::to_string(signal_number);
    const pid_t pid = start_batch(dir_->path(), run_args(out, "1"));
    wait_for_first_run(out);
    kill(pid, signal_number);
    EXPECT_EQ(wait_for(pid), 128 + signal_number);
    expect_complete_runs(dir_->path() / out);
    EXPECT_LT(csv_records(dir_->path() / out / "runs.csv").size(), run_count + 1);
    EXPECT_EQ(differing_files(resume_until_done(out), *whole_), std::vector<std::string>{});
  }
}

// A soil that is a FIFO nobody writes to would hold its run for ever, and
// the batch with it, deaf to SIGINT and SIGTERM: it is refused unopened, as
// a read error of its run, and the batch goes on and ends by itself.
TEST(InterruptedRun, AFifoAsSoilIsRefusedAndTheBatchEndsByItself) {
  const TempDir dir("batch-waiting-soil");
  copy_examples(dir.path(), {"loam"});
  ASSERT_EQ(mkfifo((dir.path() / "stuck").c_str(), 0600), 0);
  dir.write("m.csv",
            "id,soil,wtd,rain,setim\na,loam,1.5,5e-6,\ns,stuck,1.5,5e-6,\n"
            "b,loam,1,5e-6,\n");
  const pid_t pid = start_batch(
      dir.path(), {"run", "m.csv", "--out", "out", "--reports", "--jobs", "1", "--quiet"});
  int status = -1;
  int raw = 0;
  for (int i = 0; i < 6000 && status < 0; ++i) {  // a minute at most, not a hang
    if (waitpid(pid, &raw, WNOHANG) == pid) {
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (status < 0) {
    kill(pid, SIGKILL);
    wait_for(pid);
  }
  EXPECT_EQ(status, 1);  // a run failed
  expect_complete_runs(dir.path() / "out");
  const auto records = csv_records(dir.path() / "out" / "runs.csv");
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2][field("id")], "s");
  EXPECT_EQ(records[2][field("status")], "read_error");
  EXPECT_EQ(records[2][field("code")], "39");
  const std::string& message = records[2][field("message")];
  EXPECT_NE(message.find("a FIFO, not a regular file"), std::string::npos) << message;
}

// The manifest rewritten while its batch runs changes nothing of it: the
// runs come from the copy the batch checked.
TEST_F(InterruptedBatch, AManifestRewrittenDuringItsBatchIsNotMixedIn) {
  const std::filesystem::path manifest = dir_->path() / "m.csv";
  const std::string checked = read_file_bytes(manifest);
  const pid_t pid = start_batch(dir_->path(), run_args("rewritten", "1"));
  wait_for_first_run("rewritten");
  std::string other = checked;
  for (std::size_t at; (at = other.find(",5e-6,")) != std::string::npos;) {
    other.replace(at, 6, ",7e-6,");
  }
  write_file_bytes(manifest, other);
  const int status = wait_for(pid);
  write_file_bytes(manifest, checked);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(differing_files(batch_files(dir_->path() / "rewritten"), *whole_),
            std::vector<std::string>{});
}

TEST_F(InterruptedBatch, AFullDiskEndsTheBatchOnACompleteRun) {
  const pid_t pid = start_batch(dir_->path(), run_args("full"), 40000);
  EXPECT_EQ(wait_for(pid), 1);
  const std::string streams = read_file_bytes(dir_->path() / "streams.txt");
  EXPECT_NE(streams.find("File too large"), std::string::npos) << streams;
  expect_complete_runs(dir_->path() / "full");
  EXPECT_EQ(differing_files(resume_until_done("full"), *whole_), std::vector<std::string>{});
}

// The same on a file system that is really full: a small tmpfs, where
// root may mount one (skipped elsewhere), grown afterwards to resume.
TEST_F(InterruptedBatch, AFullFileSystemEndsTheBatchOnACompleteRun) {
  const std::filesystem::path disk = dir_->path() / "disk";
  std::filesystem::create_directories(disk);
  const std::string mount = "mount -t tmpfs -o size=48k tmpfs '" + disk.string() + "' 2>/dev/null";
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
  struct Unmount {
    std::string command;
    ~Unmount() { [[maybe_unused]] const int ignored = std::system(command.c_str()); }
  } unmount{"umount '" + disk.string() + "'"};

  std::filesystem::remove(dir_->path() / "streams.txt");
  EXPECT_EQ(wait_for(start_batch(dir_->path(), run_args("disk/out"))), 1);
  const std::string streams = read_file_bytes(dir_->path() / "streams.txt");
  EXPECT_NE(streams.find("No space left on device"), std::string::npos) << streams;
  expect_complete_runs(disk / "out");
  EXPECT_LT(csv_records(disk / "out" / "runs.csv").size(), run_count + 1);

  const std::string grow = "mount -o remount,size=16m '" + disk.string() + "'";
  ASSERT_EQ(std::system(grow.c_str()), 0);
  EXPECT_EQ(differing_files(resume_until_done("disk/out"), *whole_), std::vector<std::string>{});
}

TEST_F(InterruptedBatch, ASecondBatchOnTheSameFolderIsRefused) {
  const pid_t first = start_batch(dir_->path(), run_args("shared", "1"));
  wait_for_first_run("shared");
  const ProgramResult second =
      batch(dir_->path(), {"run", "m.csv", "--out", "shared", "--reports", "--resume"});
  EXPECT_EQ(second.status, 2);
  EXPECT_NE(second.err.find("in use by another kolvat-batch"), std::string::npos) << second.err;
  EXPECT_EQ(wait_for(first), 0);
  EXPECT_EQ(differing_files(batch_files(dir_->path() / "shared"), *whole_),
            std::vector<std::string>{});
}

// Standard error as a terminal: the progress line, rewritten in place and
// cut to the terminal's width (the parts that fit, in one column less);
// nothing of it with --quiet.
TEST_F(InterruptedBatch, ProgressShowsOnATerminalOnly) {
  struct Case {
    bool quiet;
    unsigned short columns;
  };
  for (const Case c : {Case{false, 80}, Case{false, 16}, Case{true, 80}}) {
    SCOPED_TRACE(c.columns);
    int terminal = -1;
    winsize size{};
    size.ws_col = c.columns;
    size.ws_row = 24;
    const std::string out = (c.quiet ? "quiet" : "shown") + std::to_string(c.columns);
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
      if (chdir(dir_->path().c_str()) != 0) _exit(126);
      std::vector<std::string> args{"run", "m.csv", "--out", out, "--jobs", "8"};
      if (c.quiet) args.push_back("--quiet");
      std::vector<char*> argv{const_cast<char*>(KOLVAT_BATCH_EXE)};
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(KOLVAT_BATCH_EXE, argv.data());
      _exit(127);
    }
    std::string shown;
    char buffer[256];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
    close(terminal);
    EXPECT_EQ(wait_for(pid), 0);
    if (c.quiet) {
      EXPECT_EQ(shown, "");
      continue;
    }
    // Every drawing: "\r", the line, "\x1b[K" (a "\r" before "\n" is the
    // terminal's line end).
    for (std::size_t at = shown.find('\r'); at != std::string::npos;
         at = shown.find('\r', at + 1)) {
      if (shown.compare(at, 2, "\r\n") == 0) continue;
      const std::size_t end = shown.find("\x1b[K", at);
      ASSERT_NE(end, std::string::npos) << shown;
      EXPECT_LT(end - at - 1, c.columns) << shown.substr(at, end - at);
    }
    if (c.columns == 80) {
      EXPECT_NE(shown.find("\r16/16 runs, "), std::string::npos) << shown;
      EXPECT_NE(shown.find(" runs/s, 0:00:00 left\x1b[K"), std::string::npos) << shown;
    } else {
      EXPECT_NE(shown.find("\r16/16 runs\x1b[K"), std::string::npos) << shown;
    }
  }
}

}  // namespace
}  // namespace kolvat::batch::testing
