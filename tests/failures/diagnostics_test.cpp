// Read diagnostics point at the fault: the record and column (or the
// argument) and the text that could not be read, after the fixed prefix
// that scripts match.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "run/run.hpp"

namespace kolvat {
namespace {

struct FileCase {
  // Names the case in failure messages; nothing is matched against it.
  const char* what;
  std::string parameter_file;
  // The whole text is compared, so a change of wording, punctuation or position fails the case.
  std::string diagnostic;
  // The number that also stands in parentheses in `diagnostic`; it is checked separately, through
  // the error's kind.
  int status;
};

// Two well-formed records, so text appended to them starts at record 3. In "1 0.078 O.078" the
// letter O is the ninth character, hence "record 3, column 9".
const std::string soil = "1e-5 0.1 0.4 0 0 0\n1.5\n";

TEST(ReadDiagnostics, NameRecordColumnAndTextOfTheParameterFile) {
  // Records and columns count from 1, and blank lines count as records: after two of them, the x
  // of "  1e-5 0.1 x" is at record 3, column 12. At end of file the diagnostic gives the last
  // record present instead of a column, so `soil` plus two records ends "after record 4".
  const std::vector<FileCase> cases = {
      {"letter O for a zero", soil + "1 0.078 O.078 1.56 0.36\n1 0.36\n1 1.0\n",
       "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, "
       "record 3, column 9, at 'O.078'",
       59},
      {"integer out of range", soil + "1 0.078 3.6 1.56 0.36\n99999999999 0.36\n1 1.0\n",
       "kolvat: severe (64): input conversion error, unit 7, file kolvat.iso, record 4, "
       "column 1, at '99999999999'",
       64},
      {"blank lines before the value", "\n\n  1e-5 0.1 x\n",
       "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, "
       "record 3, column 12, at 'x'",
       59},
      {"file ends in the option record", soil + "1 0.078 3.6 1.56 0.36\n1 0.36\n",
       "kolvat: severe (24): end of file during read, unit 7, file kolvat.iso, after record 4, "
       "the last of the file",
       24},
      {"empty file", "",
       "kolvat: severe (24): end of file during read, unit 7, file kolvat.iso, which holds no "
       "record",
       24},
      {"record read through the line buffer", soil + "2 0.05 3.6 0.2 x\n1 0.36\n1 1.0\n",
       "kolvat: severe (59): syntax error in a free-form value, unit -1, file internal buffer, "
       "record 3 of kolvat.iso, column 16, at 'x'",
       59},
      {"control bytes are shown escaped", "1e-5 0.1 \x1b[2J\n",
       "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, "
       "record 1, column 10, at '\\x1B[2J'",
       59},
      {"byte-order mark", "\xEF\xBB\xBF" + soil,
       "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, "
       "record 1, column 1, at '\\xEF\\xBB\\xBF1e-5' (the file starts with a UTF-8 byte-order "
       "mark, which is not part of a value)",
       59},
  };
  for (const FileCase& c : cases) {
    // The base receiver is enough here, since the error is taken from the outcome and not from a
    // callback.
    RunReceiver quiet;
    const RunOutcome outcome =
        run({{1.5, 5e-6, std::nullopt}, ParameterSource::in_memory(c.parameter_file)}, quiet);
    // This must hold before `std::get`, which throws when the variant holds another alternative.
    // Being an ASSERT, it also ends the test at the first case that fails it, and later cases are
    // not tried.
    ASSERT_EQ(outcome.status(), RunStatus::read_error) << c.what;
    const ReadError& error = std::get<ReadError>(outcome.cause());
    EXPECT_EQ(diagnostic_number(error.kind), c.status) << c.what;
    EXPECT_EQ(error.diagnostic(), c.diagnostic) << c.what;
  }
}

struct ArgumentCase {
  std::vector<std::string_view> args;
  std::string diagnostic;
};

// Calls `read_arguments` directly, with no run and no parameter file. Positions are argument
// numbers from 1, and the text shown is the entire argument: "1.5m" is quoted whole, not just its
// m. A number too large for a double, 1e999, is a conversion error (64) and not a syntax error
// (59), while a lone comma as the second argument ends in end of file (24).
TEST(ReadDiagnostics, NameTheArgumentAndItsText) {
  const std::vector<ArgumentCase> cases = {
      {{"1.5", "x5e-6"},
       "kolvat: severe (59): syntax error in a free-form value, unit 1, file command line, "
       "argument 2, at 'x5e-6'"},
      {{"1.5m", "5e-6"},
       "kolvat: severe (59): syntax error in a free-form value, unit 1, file command line, "
       "argument 1, at '1.5m'"},
      {{"1.5", "5e-6", "1e999"},
       "kolvat: severe (64): input conversion error, unit 1, file command line, argument 3, at "
       "'1e999'"},
      {{"1.5", ","},
       "kolvat: severe (24): end of file during read, unit 1, file command line, after the last "
       "argument"},
  };
  for (const ArgumentCase& c : cases) {
    const std::variant<RunArguments, ReadError> read = read_arguments(c.args);
    // A successful read would leave `RunArguments` in the variant, and the `std::get` below would
    // then throw instead of reporting which case failed.
    ASSERT_TRUE(std::holds_alternative<ReadError>(read)) << c.diagnostic;
    EXPECT_EQ(std::get<ReadError>(read).diagnostic(), c.diagnostic);
  }
}

}  // namespace
}  // namespace kolvat
