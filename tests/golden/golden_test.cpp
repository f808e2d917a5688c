// The bytes of the kolvat executable, pinned: every line of cases.tsv runs
// the built executable in a fresh directory and compares its standard
// output with expected/NAME.out, its exit status, and the class of the
// first line of standard error. Nothing of the library is linked: the run
// is seen only from outside. regenerate.sh writes the expected outputs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case_table.hpp"
#include "output_text.hpp"
#include "process_run.hpp"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace kolvat::golden {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = KOLVAT_SOURCE_DIR;
const fs::path golden_dir = source_dir / "tests" / "golden";
const fs::path expected_dir = golden_dir / "expected";

std::string& table_error() {
  static std::string error;
  return error;
}

std::vector<Case> all_cases() {
  try {
    return read_cases(golden_dir / "cases.tsv");
  } catch (const std::exception& e) {
    table_error() = e.what();
    return {};
  }
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int process_id() {
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// A scratch directory of one case, outside the source tree, removed at the
// end. The run's working directory is its subdirectory "run", which holds
// nothing but the parameter file; standard input and the captured streams
// live beside it.
class Scratch {
 public:
  explicit Scratch(const std::string& name)
      : root_(fs::temp_directory_path() /
              ("kolvat-golden-" + name + "-" + std::to_string(process_id()))) {
    fs::remove_all(root_);
    fs::create_directories(workdir());
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& root() const { return root_; }
  fs::path workdir() const { return root_ / "run"; }

 private:
  fs::path root_;
};

// Puts the case's parameter file in place as kolvat.iso. A directory in
// the table stands for a directory of that name, left empty.
void place_soil(const Case& c, const fs::path& workdir) {
  if (c.soil.empty()) return;
  const fs::path soil = source_dir / c.soil;
  const fs::path target = workdir / "kolvat.iso";
  if (fs::is_directory(soil)) {
    fs::create_directory(target);
  } else {
    fs::copy_file(soil, target);
  }
}

// What standard output must hold, in the build's line ends: the same bytes
// on every platform otherwise.
std::string expected_output(const Case& c) {
#if defined(_WIN32)
  return with_crlf(read_bytes(expected_dir / (c.name + ".out")));
#else
  return read_bytes(expected_dir / (c.name + ".out"));
#endif
}

class Golden : public ::testing::TestWithParam<Case> {};

TEST_P(Golden, Run) {
  const Case& c = GetParam();
  SCOPED_TRACE("cases.tsv line " + std::to_string(c.line));
  if (!runs_on_this_platform(c.input)) GTEST_SKIP() << "input kind not available here";
  ASSERT_TRUE(fs::is_regular_file(expected_dir / (c.name + ".out")))
      << "no expected output; run tests/golden/regenerate.sh";
  Scratch scratch(c.name);
  place_soil(c, scratch.workdir());

  const RunResult result = run({KOLVAT_EXE, scratch.workdir(), scratch.root(), c.args, c.input});
  ASSERT_EQ(result.trouble, "") << "standard output so far:\n" << result.out;

  // The whole output would drown the message; the first differing line
  // and regenerate.sh's diff say more.
  const std::string difference =
      describe_difference(with_pid_placeholder(result.out), expected_output(c));
  EXPECT_TRUE(difference.empty()) << difference;
  EXPECT_EQ(result.status, c.status) << result.err;
  if (c.stderr_class.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_TRUE(first_line(result.err).starts_with(c.stderr_class))
        << "standard error: " << result.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

// The table itself: it reads, its names are unique, and every expected
// output belongs to a case, so that a renamed case leaves no stale file.
TEST(GoldenTable, ReadsAndOwnsEveryExpectedOutput) {
  const std::vector<Case> cases = all_cases();
  ASSERT_EQ(table_error(), "");
  ASSERT_FALSE(cases.empty());
  std::set<std::string> names;
  for (const Case& c : cases) {
    EXPECT_TRUE(names.insert(c.name).second) << "duplicate case " << c.name;
  }
  for (const auto& entry : fs::directory_iterator(expected_dir)) {
    const std::string file = entry.path().filename().string();
    std::string name = file;
    const std::string suffix = ".out";
    if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    EXPECT_NE(name, file) << "not an expected output: " << file;
    EXPECT_EQ(names.count(name), 1u) << "no case for " << file;
  }
}

}  // namespace
}  // namespace kolvat::golden
