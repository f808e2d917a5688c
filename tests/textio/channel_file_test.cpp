// Channels over files, and the diagnostics that end a run: line ends,
// missing and unreadable files, long records, steps back beyond the read
// buffer, and bytes of any kind.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "test_support.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {
namespace {

using testing_support::FixtureDirectory;

// The failure that ended the channel's reading.
ReadError failure_of(const Channel& channel) {
  // Returns the error the channel keeps. If it keeps none, the test is marked as failed but goes
  // on, and the stand-by error with unit -1000 matches no expected diagnostic, so nothing
  // dereferences an empty optional.
  if (channel.error()) return *channel.error();
  ADD_FAILURE() << "the reading did not end";
  return {ReadErrorKind::read_error, -1000, ""};
}

TEST(FileChannel, CrLfAndLfFilesReadTheSame) {
  FixtureDirectory dir("crlf");
  // The same three records with LF, with CR LF, and with no line end after the last one, which
  // still counts as a full record.
  for (const char* bytes :
       {"1.5 2\n'a b'\nrest\n", "1.5 2\r\n'a b'\r\nrest\r\n", "1.5 2\n'a b'\nrest"}) {
    Channel channel = Channel::open_existing(dir.write("kolvat.iso", bytes), 7);
    double x = 0, y = 0;
    // Both texts are wider than what is read into them, so the expected values show the padding:
    // the three characters of 'a b' are followed by three blanks, and the four of "rest" by four.
    std::array<char, 6> text;
    std::array<char, 8> line;
    ASSERT_EQ(channel.read_free_form({x, y}), ReadStatus::ok);
    ASSERT_EQ(channel.read_free_form({text}), ReadStatus::ok);
    ASSERT_EQ(channel.read_record(line), ReadStatus::ok);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(std::string(text.begin(), text.end()), "a b   ");
    EXPECT_EQ(std::string(line.begin(), line.end()), "rest    ");
    // With the end of the file reported, it comes back as a status instead of ending the reading.
    EXPECT_EQ(channel.read_record(line, report_end_of_file), ReadStatus::end_of_file);
  }
}

// A record far longer than the read buffer: the step back has to go back in
// the file itself, and the text read keeps only its first characters.
TEST(FileChannel, LongRecordsAndStepsBackWithinTheFile) {
  FixtureDirectory dir("long");
  // The record is 3,000,002 characters long with a value at each end, so reading both takes the
  // reader across all of it, and the step back must return over the same distance.
  const std::string long_record = std::string("7").append(3'000'000, ' ').append("8");
  const std::string path = dir.write("kolvat.iso", long_record + "\n9\n");
  Channel channel = Channel::open_existing(path, 7);
  double a = 0, b = 0;
  ASSERT_EQ(channel.read_free_form({a, b}), ReadStatus::ok);
  EXPECT_EQ(a, 7.0);
  EXPECT_EQ(b, 8.0);
  channel.step_back();
  std::array<char, 72> line;
  ASSERT_EQ(channel.read_record(line), ReadStatus::ok);
  // The 72 characters kept are the 7 and 71 blanks; the 8 at the far end is dropped. The read
  // still consumes the whole record, which is why the next step back lands at the start of this
  // record again.
  EXPECT_EQ(std::string(line.begin(), line.end()), std::string("7").append(71, ' '));
  channel.step_back();
  std::array<char, 3> word;
  ASSERT_EQ(channel.read_free_form({word}), ReadStatus::ok);
  EXPECT_EQ(std::string(word.begin(), word.end()), "7  ");
  // Asking for one word took only the 7, yet the rest of the record, 8 included, is passed over: a
  // free-form read starts at a new record, here the second.
  ASSERT_EQ(channel.read_free_form({a}), ReadStatus::ok);
  EXPECT_EQ(a, 9.0);
}

TEST(FileChannel, LongWordsAreReadInBoundedSpace) {
  FixtureDirectory dir("word");
  // Three million digits of one number, then a word of as many letters.
  const std::string number = "0." + std::string(3'000'000, '0') + "25e3000001";
  const std::string path =
      dir.write("kolvat.iso", number + " " + std::string(3'000'000, 'w') + "\n2\n");
  Channel channel = Channel::open_existing(path, 7);
  double x = 0;
  std::array<char, 4> text;
  ASSERT_EQ(channel.read_free_form({x, text}), ReadStatus::ok);
  // After the point come 3,000,000 zeros and then 25, so the digits alone are worth 25e-3000002;
  // the exponent 3000001 brings that to 25e-1 = 2.5. Neither part fits a double by itself, so the
  // digits and the exponent have to be combined before the conversion.
  EXPECT_EQ(x, 2.5);
  EXPECT_EQ(std::string(text.begin(), text.end()), "wwww");
  ASSERT_EQ(channel.read_free_form({x}), ReadStatus::ok);
  EXPECT_EQ(x, 2.0);
}

struct DiagnosticCase {
  std::string records;
  ReadErrorKind kind;
  std::string line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DiagnosticCase; without it a failing case would be printed as raw bytes.
void PrintTo(const DiagnosticCase& c, std::ostream* out) {
  *out << testing_support::case_name(c.records);
}

// The instantiated tests run under the suite name Table/UnreportedConditions, so the plain TESTs
// below can use the same name without mixing two fixture classes in one suite.
class UnreportedConditions : public testing::TestWithParam<DiagnosticCase> {};

TEST_P(UnreportedConditions, EndTheReadingWithOneDiagnosticLine) {
  const DiagnosticCase& c = GetParam();
  Channel channel = Channel::in_memory(c.records, 7, "kolvat.iso");
  double x = 0, y = 0;
  // No condition is reported here, so each of them ends the reading; the returned status is
  // ignored because the channel keeps the failure.
  channel.read_free_form({x, y});
  const ReadError failure = failure_of(channel);
  EXPECT_EQ(failure.kind, c.kind);
  EXPECT_EQ(failure.diagnostic(), c.line);
}

// In the first case the one record holds one of the two values wanted, and the search for the
// second runs into the end of the file. In the last, the blank record 2 is passed over but still
// counted, and 1e400 exceeds the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreportedConditions,
    testing::Values(
        DiagnosticCase{"1", ReadErrorKind::end_of_file,
                       "kolvat: severe (24): end of file during read, unit 7, file kolvat.iso, "
                       "after record 1, the last of the file"},
        DiagnosticCase{"1 abc", ReadErrorKind::syntax_error,
                       "kolvat: severe (59): syntax error in a free-form value, unit 7, file "
                       "kolvat.iso, record 1, column 3, at 'abc'"},
        DiagnosticCase{"1\n\n  1e400", ReadErrorKind::conversion_error,
                       "kolvat: severe (64): input conversion error, unit 7, file kolvat.iso, "
                       "record 3, column 3, at '1e400'"}));

// Like a stream's error state: once a failure has ended the reading, no read
// takes anything, and the first failure is the one kept.
TEST(UnreportedConditions, TheFirstFailureEndsTheReading) {
  Channel channel = Channel::in_memory("abc\n2\n1e400\n", 7, "kolvat.iso");
  double x = -1;
  EXPECT_EQ(channel.read_free_form({x}), ReadStatus::syntax_error);
  // Record 2 holds a valid 2 and both conditions are reported, but the failure kept from the first
  // read is returned before anything is taken.
  EXPECT_EQ(channel.read_free_form({x}, report_both), ReadStatus::syntax_error);
  channel.step_back();
  EXPECT_EQ(channel.read_free_form({x}), ReadStatus::syntax_error);
  EXPECT_EQ(x, -1);
  // A failure set from outside does not replace the one already kept either.
  channel.fail({ReadErrorKind::conversion_error, 7, "kolvat.iso"});
  EXPECT_EQ(failure_of(channel).diagnostic(),
            "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, "
            "record 1, column 1, at 'abc'");
}

TEST(UnreportedConditions, ReportedOnesAreReturned) {
  // A reported failure uses up its record, so the three reads meet the bad word, the number out of
  // range and the end of the file in turn, and the channel stays usable.
  Channel channel = Channel::in_memory("abc\n1e400\n", 7, "kolvat.iso");
  double x = 0;
  EXPECT_EQ(channel.read_free_form({x}, report_error), ReadStatus::syntax_error);
  EXPECT_EQ(channel.read_free_form({x}, report_both), ReadStatus::conversion_error);
  EXPECT_EQ(channel.read_free_form({x}, report_end_of_file), ReadStatus::end_of_file);
  EXPECT_FALSE(channel.failed());
}

TEST(UnreportedConditions, EachReportCoversOnlyItsCondition) {
  Channel errors = Channel::in_memory("", 1, "command line");
  double x = 0;
  // Reporting errors does not cover the end of the file, and below, reporting the end of the file
  // does not cover a syntax error.
  errors.read_free_form({x}, report_error);
  EXPECT_EQ(failure_of(errors).diagnostic(),
            "kolvat: severe (24): end of file during read, unit 1, file command line, which holds "
            "no record");
  Channel ends = Channel::in_memory("x", 7, "kolvat.iso");
  ends.read_free_form({x}, report_end_of_file);
  EXPECT_EQ(failure_of(ends).diagnostic(),
            "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, "
            "record 1, column 1, at 'x'");
}

TEST(UnreportedConditions, WholeRecordReadAtEndOfFile) {
  Channel channel = Channel::in_memory("", 7, "kolvat.iso");
  std::array<char, 72> line;
  channel.read_record(line);
  EXPECT_EQ(failure_of(channel).kind, ReadErrorKind::end_of_file);
  EXPECT_EQ(diagnostic_number(failure_of(channel).kind), 24);
}

TEST(UnreportedConditions, BufferReadsNameTheInternalBuffer) {
  std::int32_t code = 0;
  double x = 0;
  // Columns count from 1: the 2 stands in column 1, 0.5 in 3 to 5 and junk from 7. Listing x twice
  // only asks for a third value, so that the read reaches the junk.
  Channel junk = Channel::buffer("2 0.5 junk");
  junk.read_free_form({code, x, x}, report_end_of_file);
  EXPECT_EQ(failure_of(junk).diagnostic(),
            "kolvat: severe (59): syntax error in a free-form value, unit -1, file internal "
            "buffer, record 1, column 7, at 'junk'");
  Channel short_buffer = Channel::buffer("2");
  short_buffer.read_free_form({code, x}, report_error);
  EXPECT_EQ(failure_of(short_buffer).diagnostic(),
            "kolvat: severe (24): end of file during read, unit -1, file internal buffer, after "
            "record 1, the last of the file");
  // A buffer read from a file's record names that record, and the column.
  Channel from_file = Channel::buffer("2 0.5 junk", "record 3 of kolvat.iso");
  from_file.read_free_form({code, x, x}, report_end_of_file);
  EXPECT_EQ(failure_of(from_file).diagnostic(),
            "kolvat: severe (59): syntax error in a free-form value, unit -1, file internal "
            "buffer, record 3 of kolvat.iso, column 7, at 'junk'");
}

TEST(OpenExisting, MissingFileIs29) {
  FixtureDirectory dir("missing");
  const std::string path = dir.path("kolvat.iso");
  // Opening does not throw: the channel returned already carries the failure, before any read.
  const Channel channel = Channel::open_existing(path, 7);
  EXPECT_EQ(failure_of(channel).kind, ReadErrorKind::file_not_found);
  EXPECT_EQ(failure_of(channel).diagnostic(),
            "kolvat: severe (29): file not found, unit 7, file " + path);
}

TEST(OpenExisting, DirectoryIs39) {
  FixtureDirectory dir("directory");
  Channel channel = Channel::open_existing(dir.path(""), 7);
  EXPECT_EQ(failure_of(channel).kind, ReadErrorKind::read_error);
  EXPECT_EQ(failure_of(channel).diagnostic(),
            "kolvat: severe (39): error during read, unit 7, file " + dir.path("") +
                ": a directory, not a regular file");
  double x = 0;
  // Reporting both conditions does not hide a failure from the opening; the read returns it.
  EXPECT_EQ(channel.read_free_form({x}, report_both), ReadStatus::read_error);
}

// Only a regular file is read, and only up to the size asked for: a FIFO
// without a writer and an endless device are refused at once, unread.
TEST(OpenExisting, AnythingButARegularFileOfTheSizeAllowedIs39WithItsReason) {
  FixtureDirectory dir("kinds");
  // 64 blanks and the line end make 65 bytes, exactly the limit passed below, and the other file
  // has one byte more: a file as large as the limit is still read.
  const std::string limit_sized = dir.write("limit.iso", std::string(64, ' ') + "\n");
  const std::string larger = dir.write("larger.iso", std::string(65, ' ') + "\n");
  struct Case {
    std::string path;
    std::string reason;
  };
  std::vector<Case> cases = {
      {larger, "a file of 66 bytes, more than the 65 allowed"},
  };
#if !defined(_WIN32)
  // Opening a FIFO for reading normally blocks until a writer comes, so a channel that opened it
  // before checking its kind would hang this test.
  const std::string fifo = dir.path("fifo.iso");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({fifo, "a FIFO, not a regular file"});
  cases.push_back({"/dev/zero", "a character device, not a regular file"});
#endif
  for (const Case& c : cases) {
    const Channel channel = Channel::open_existing(c.path, 7, 65);
    EXPECT_EQ(failure_of(channel).kind, ReadErrorKind::read_error) << c.path;
    EXPECT_EQ(failure_of(channel).diagnostic(),
              "kolvat: severe (39): error during read, unit 7, file " + c.path + ": " + c.reason);
  }
  Channel fits = Channel::open_existing(limit_sized, 7, 65);
  char word[4] = "old";
  // The file holds only blanks, so the read passes over its one record and reports the end of the
  // file, not a refusal.
  EXPECT_EQ(fits.read_free_form({word}, report_end_of_file), ReadStatus::end_of_file);
  EXPECT_FALSE(fits.failed());
}

TEST(OpenExisting, EmptyFileHasNoRecords) {
  FixtureDirectory dir("empty");
  Channel channel = Channel::open_existing(dir.write("kolvat.iso", ""), 7);
  char cwtd[10] = "unchanged";
  EXPECT_EQ(channel.read_free_form({cwtd}, report_end_of_file), ReadStatus::end_of_file);
  // At the end of the file the variable keeps its earlier content; it is not filled with blanks.
  EXPECT_EQ(std::string(cwtd), "unchanged");
}

// Arbitrary bytes give a status, never a crash or a hang.
TEST(ArbitraryBytes, EveryReadEndsWithAStatus) {
  // The fixed seed repeats the same bytes on each run with the same standard library, so a failing
  // round can be reproduced.
  std::mt19937 random(20170601);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string alphabet = " \t\r\n,/*'\"0123456789.+-eEdDqQinfINFaxyz";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = byte(random) % 64;
    for (int i = 0; i < length; ++i) {
      const int b = byte(random);
      // Values below 200, about four in five, pick a character that matters to the reader, such as
      // a separator, quote, digit or exponent letter; the others go in as the bytes 200 to 255.
      // Purely random bytes would seldom get past the first value.
      bytes.push_back(b < 200 ? alphabet[static_cast<std::size_t>(b) % alphabet.size()]
                              : static_cast<char>(b));
    }
    Channel channel = Channel::in_memory(bytes, 7, "junk");
    std::int32_t i = 0;
    double x = 0;
    std::array<char, 10> text;
    std::array<char, 72> line;
    for (int step = 0; step < 4; ++step) {
      const ReadStatus status = channel.read_free_form({x, i, text, x}, report_both);
      EXPECT_TRUE(status == ReadStatus::ok || status == ReadStatus::end_of_file ||
                  status == ReadStatus::syntax_error || status == ReadStatus::conversion_error)
          << static_cast<int>(status);
      // Steps back once whatever the second read returned, so stepping back after an error or at
      // the end of the file is tried too.
      if (step == 1) channel.step_back();
      channel.read_record(line, report_both);
    }
    // The same bytes as an internal buffer, with the text asked for first so that the values meet
    // them in another order.
    const ReadStatus status = Channel::buffer(bytes).read_free_form({text, i, x, x}, report_both);
    EXPECT_TRUE(status == ReadStatus::ok || status == ReadStatus::end_of_file ||
                status == ReadStatus::syntax_error || status == ReadStatus::conversion_error)
        << static_cast<int>(status);
  }
}

}  // namespace
}  // namespace kolvat
