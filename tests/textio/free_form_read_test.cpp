// Free-form reads through a channel: separators, nulls, repeats, slash,
// continuation over records, end of file, text targets, the whole-record
// read, the step back and buffer reads.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {
namespace {

constexpr double unset = -99.0;

Channel channel_over(std::string records) {
  return Channel::in_memory(std::move(records), 7, "kolvat.iso");
}

// A free-form read of the buffer LINE, one record of its own length.
ReadStatus read_buffer(std::string_view text, std::initializer_list<ReadTarget> targets,
                       Report report = report_nothing) {
  return Channel::buffer(std::string(text)).read_free_form(targets, report);
}

// The next record, as a whole-record read of 12 characters shows it, with
// trailing blanks removed; "<eof>" at the end of file.
std::string next_record(Channel& channel) {
  std::array<char, 12> text{};
  if (channel.read_record(text, report_end_of_file) == ReadStatus::end_of_file) return "<eof>";
  std::string record(text.begin(), text.end());
  record.erase(record.find_last_not_of(' ') + 1);
  return record;
}

// Up to six reals at once, all starting as `unset`.
ReadStatus read_reals(Channel& channel, std::vector<double>& values, std::size_t count) {
  values.assign(count, unset);
  double* v = values.data();
  switch (count) {
    case 1:
      return channel.read_free_form({v[0]}, report_both);
    case 2:
      return channel.read_free_form({v[0], v[1]}, report_both);
    case 3:
      return channel.read_free_form({v[0], v[1], v[2]}, report_both);
    case 4:
      return channel.read_free_form({v[0], v[1], v[2], v[3]}, report_both);
    case 5:
      return channel.read_free_form({v[0], v[1], v[2], v[3], v[4]}, report_both);
    default:
      return channel.read_free_form({v[0], v[1], v[2], v[3], v[4], v[5]}, report_both);
  }
}

struct RealsCase {
  std::string records;
  std::vector<double> expected;  // its size is the number of targets
  ReadStatus status;
  std::string next;  // the record the following read starts at
};

void PrintTo(const RealsCase& c, std::ostream* out) {
  *out << testing_support::case_name(c.records);
}

class ReadReals : public testing::TestWithParam<RealsCase> {};

TEST_P(ReadReals, FillsTargetsAndStopsInTheRightRecord) {
  const RealsCase& c = GetParam();
  Channel channel = channel_over(c.records);
  std::vector<double> values;
  EXPECT_EQ(read_reals(channel, values, c.expected.size()), c.status);
  EXPECT_EQ(values, c.expected);
  EXPECT_EQ(next_record(channel), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadReals,
    testing::Values(
        // Separators: blanks, a comma with or without blanks, tabs, lone CRs.
        RealsCase{"0.5, 1e-3\nnext", {0.5, 0.001}, ReadStatus::ok, "next"},
        RealsCase{"0.5 1E-3\nnext", {0.5, 0.001}, ReadStatus::ok, "next"},
        RealsCase{"0.5,1.0d-3\nnext", {0.5, 0.001}, ReadStatus::ok, "next"},
        RealsCase{" \t1 ,\t2\r3 \r\n", {1, 2, 3}, ReadStatus::ok, "<eof>"},
        // Going on over records; blank records supply nothing; what is left
        // in the last record is never read.
        RealsCase{"1 2\n3 4 5 6 7\nnext", {1, 2, 3, 4, 5, 6}, ReadStatus::ok, "next"},
        RealsCase{"\n   \n\t\r\n1\n\n2 3\nnext", {1, 2}, ReadStatus::ok, "next"},
        // Nulls leave their target alone.
        RealsCase{"1,,3", {1, unset, 3}, ReadStatus::ok, "<eof>"},
        RealsCase{"1, ,3", {1, unset, 3}, ReadStatus::ok, "<eof>"},
        RealsCase{",2", {unset, 2}, ReadStatus::ok, "<eof>"},
        RealsCase{" , , 3", {unset, unset, 3}, ReadStatus::ok, "<eof>"},
        // Repeats: r*v and r* alone.
        RealsCase{"2*0.5", {0.5, 0.5}, ReadStatus::ok, "<eof>"},
        RealsCase{"1 3*2.5 4", {1, 2.5, 2.5, 2.5, 4}, ReadStatus::ok, "<eof>"},
        RealsCase{"5*1\nnext", {1, 1}, ReadStatus::ok, "next"},
        RealsCase{"2* 7", {unset, unset, 7}, ReadStatus::ok, "<eof>"},
        RealsCase{"2*,7", {unset, unset, 7}, ReadStatus::ok, "<eof>"},
        RealsCase{"1 2*\n3", {1, unset, unset, 3}, ReadStatus::ok, "<eof>"},
        RealsCase{"0*1", {unset}, ReadStatus::syntax_error, "<eof>"},
        // A slash ends the read at once; the rest of its record is skipped.
        RealsCase{"1 2/ 3 4 5\nnext", {1, 2, unset, unset, unset}, ReadStatus::ok, "next"},
        RealsCase{"1,2/3\nnext", {1, 2, unset}, ReadStatus::ok, "next"},
        RealsCase{"1,/\nnext", {1, unset}, ReadStatus::ok, "next"},
        RealsCase{"/ 1 2\nnext", {unset, unset}, ReadStatus::ok, "next"},
        RealsCase{"2*/\nnext", {unset, unset, unset}, ReadStatus::ok, "next"},
        // End of file first: the values before it stay stored.
        RealsCase{"1 2\n\n  \n", {1, 2, unset}, ReadStatus::end_of_file, "<eof>"},
        RealsCase{"", {unset}, ReadStatus::end_of_file, "<eof>"},
        RealsCase{"\n", {unset}, ReadStatus::end_of_file, "<eof>"},
        // Errors: the values before the bad one stay stored, and the next
        // read starts after the bad value's record.
        RealsCase{"1\n2 x 3\nnext", {1, 2, unset, unset}, ReadStatus::syntax_error, "next"},
        RealsCase{"1 1e400 3\nnext", {1, unset, unset}, ReadStatus::conversion_error, "next"},
        RealsCase{"1 2*x\nnext", {1, unset, unset}, ReadStatus::syntax_error, "next"}));

TEST(ReadIntegers, IntegerTargets) {
  Channel channel = channel_over("1\n1.0\nx1\n-2147483648 2147483647\n2147483648\n");
  std::int32_t i = -5, j = -5;
  EXPECT_EQ(channel.read_free_form({i}, report_error), ReadStatus::ok);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(channel.read_free_form({i}, report_error), ReadStatus::conversion_error);
  EXPECT_EQ(channel.read_free_form({i}, report_error), ReadStatus::syntax_error);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(channel.read_free_form({i, j}, report_error), ReadStatus::ok);
  EXPECT_EQ(i, -2147483647 - 1);
  EXPECT_EQ(j, 2147483647);
  EXPECT_EQ(channel.read_free_form({i}, report_error), ReadStatus::conversion_error);
  EXPECT_EQ(i, -2147483647 - 1);
}

TEST(ReadIntegers, RepeatedValueConvertsForEachTarget) {
  std::int32_t code = 0;
  double real = unset;
  Channel whole = channel_over("2*3");
  EXPECT_EQ(whole.read_free_form({code, real}), ReadStatus::ok);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(real, 3.0);
  Channel point = channel_over("2*3.5");
  EXPECT_EQ(point.read_free_form({real, code}, report_error), ReadStatus::conversion_error);
  EXPECT_EQ(real, 3.5);
}

std::string text_of(const std::array<char, 10>& text) {
  return {text.begin(), text.end()};
}

struct TextCase {
  std::string records;
  std::string first;  // 10 characters
  std::string second;
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << testing_support::case_name(c.records);
}

class ReadTexts : public testing::TestWithParam<TextCase> {};

TEST_P(ReadTexts, StoresLeftAlignedPaddedOrCut) {
  const TextCase& c = GetParam();
  Channel channel = channel_over(c.records);
  std::array<char, 10> first, second;
  first.fill('#');
  second.fill('#');
  ASSERT_EQ(channel.read_free_form({first, second}), ReadStatus::ok);
  EXPECT_EQ(text_of(first), c.first);
  EXPECT_EQ(text_of(second), c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadTexts,
    testing::Values(TextCase{"0.35 0.05", "0.35      ", "0.05      "},
                    TextCase{"abcdefghijkl,x", "abcdefghij", "x         "},
                    TextCase{"ab/cd", "ab        ", "##########"},
                    TextCase{"'a b,c/d' \"e\"", "a b,c/d   ", "e         "},
                    TextCase{"'it''s' \"say \"\"hi\"\"\"", "it's      ", "say \"hi\"  "},
                    TextCase{"\"it's\",'say \"hi\"'", "it's      ", "say \"hi\"  "},
                    TextCase{"'' x", "          ", "x         "},
                    TextCase{"2*'a b'", "a b       ", "a b       "},
                    TextCase{"2*xy", "xy        ", "xy        "},
                    TextCase{"12'ab' 3", "12'ab'    ", "3         "},
                    TextCase{"ab'cd ef", "ab'cd     ", "ef        "},
                    TextCase{",word", "##########", "word      "},
                    TextCase{"'long ago\nand far' z", "long agoan", "z         "},
                    TextCase{std::string("\0\xff\x80 \x01", 5),
                             std::string("\0\xff\x80       ", 10), "\x01         "}));

TEST(ReadTexts, NumberTargetRefusesAQuotedText) {
  Channel channel = channel_over("'1.5'");
  double value = unset;
  EXPECT_EQ(channel.read_free_form({value}, report_error), ReadStatus::syntax_error);
  EXPECT_EQ(value, unset);
}

// The text read of the first field of a record, then the same record read
// again as a number, the way the water-table record is recognised.
TEST(ReadTexts, WaterTableFieldReadAsTextThenAsReal) {
  Channel channel = channel_over("0.35 0.05\n");
  char cwtd[10];
  ASSERT_EQ(channel.read_free_form({cwtd}, report_end_of_file), ReadStatus::ok);
  EXPECT_EQ(std::string(cwtd, 10), "0.35      ");
  channel.step_back();
  double value = unset;
  ASSERT_EQ(channel.read_free_form({value}, report_error), ReadStatus::ok);
  EXPECT_EQ(value, 0.35);
  std::fill(std::begin(cwtd), std::end(cwtd), '#');
  EXPECT_EQ(channel.read_free_form({cwtd}, report_end_of_file), ReadStatus::end_of_file);
  EXPECT_EQ(std::string(cwtd, 10), "##########");
}

TEST(WholeRecordRead, CutsPadsAndMovesPastTheRecord) {
  const std::string long_record(72, 'a');
  Channel channel = channel_over(long_record + std::string(28, 'b') + "\nshort\n\nlast");
  std::array<char, 72> line;
  ASSERT_EQ(channel.read_record(line), ReadStatus::ok);
  EXPECT_EQ(std::string(line.begin(), line.end()), long_record);
  ASSERT_EQ(channel.read_record(line), ReadStatus::ok);
  EXPECT_EQ(std::string(line.begin(), line.end()), "short" + std::string(67, ' '));
  ASSERT_EQ(channel.read_record(line), ReadStatus::ok);
  EXPECT_EQ(std::string(line.begin(), line.end()), std::string(72, ' '));
  ASSERT_EQ(channel.read_record(line), ReadStatus::ok);
  EXPECT_EQ(std::string(line.begin(), line.end()), "last" + std::string(68, ' '));
  line.fill('#');
  EXPECT_EQ(channel.read_record(line, report_end_of_file), ReadStatus::end_of_file);
  EXPECT_EQ(std::string(line.begin(), line.end()), std::string(72, '#'));
}

TEST(WholeRecordRead, KeepsEveryByteButTheLineEnd) {
  Channel channel = channel_over(std::string("a\rb\0\t\r\r\nz\r", 10));
  EXPECT_EQ(next_record(channel), std::string("a\rb\0\t\r", 6));
  // Only a carriage return before a line feed belongs to the line end.
  EXPECT_EQ(next_record(channel), "z\r");
  EXPECT_EQ(next_record(channel), "<eof>");
}

TEST(StepBack, ReReadsTheRecordWhereTheLastReadEnded) {
  Channel channel = channel_over("1 2\n3 4 5 6 7\nnext");
  std::vector<double> values;
  ASSERT_EQ(read_reals(channel, values, 6), ReadStatus::ok);
  channel.step_back();
  EXPECT_EQ(next_record(channel), "3 4 5 6 7");
  // After a whole-record read, that record again; a second step back
  // without a read between changes nothing.
  channel.step_back();
  channel.step_back();
  EXPECT_EQ(next_record(channel), "3 4 5 6 7");
  EXPECT_EQ(next_record(channel), "next");
  // After the end of file, the next read finds the end of file again.
  EXPECT_EQ(next_record(channel), "<eof>");
  channel.step_back();
  EXPECT_EQ(next_record(channel), "<eof>");
}

TEST(StepBack, AfterAnErrorReReadsTheBadValuesRecord) {
  Channel channel = channel_over("1 2\n3 x 5\n6");
  std::vector<double> values;
  ASSERT_EQ(read_reals(channel, values, 5), ReadStatus::syntax_error);
  channel.step_back();
  EXPECT_EQ(next_record(channel), "3 x 5");
  EXPECT_EQ(next_record(channel), "6");
}

TEST(StepBack, BeforeAnyReadChangesNothing) {
  Channel channel = channel_over("first\nsecond");
  channel.step_back();
  EXPECT_EQ(next_record(channel), "first");
}

std::string as_line(std::string_view text) {
  std::string line(text);
  line.resize(72, ' ');
  return line;
}

TEST(BufferRead, RunningOutGivesEndOfFileWithTheValuesStored) {
  std::int32_t code = 0;
  double a = unset, b = unset, c = unset, d = unset;
  EXPECT_EQ(read_buffer(as_line("2 0.05 0.04 1.2"), {code, a, b, c, d}, report_end_of_file),
            ReadStatus::end_of_file);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(a, 0.05);
  EXPECT_EQ(b, 0.04);
  EXPECT_EQ(c, 1.2);
  EXPECT_EQ(d, unset);
  EXPECT_EQ(read_buffer(as_line("2 0.05 0.04 1.2 0.5 junk"), {code, a, b, c, d}), ReadStatus::ok);
  EXPECT_EQ(d, 0.5);
}

// A fifth value beyond column 72 is not in LINE.
TEST(BufferRead, OnlyTheFirst72CharactersOfTheRecordCount) {
  Channel channel = channel_over("2 0.05 0.04 1.2" + std::string(60, ' ') + "0.5\n");
  std::array<char, 72> line;
  ASSERT_EQ(channel.read_record(line), ReadStatus::ok);
  std::int32_t code = 0;
  double a, b, c, d = unset;
  EXPECT_EQ(read_buffer({line.data(), line.size()}, {code, a, b, c, d}, report_end_of_file),
            ReadStatus::end_of_file);
  EXPECT_EQ(d, unset);
}

TEST(BufferRead, IsOneRecordWhateverItHolds) {
  double a = unset, b = unset;
  // A line feed inside a buffer is an ordinary character, not a record end.
  EXPECT_EQ(read_buffer("1\n2", {a, b}, report_error), ReadStatus::syntax_error);
  EXPECT_EQ(read_buffer("", {a}, report_end_of_file), ReadStatus::end_of_file);
  EXPECT_EQ(read_buffer("3,,", {a, b}, report_end_of_file), ReadStatus::ok);
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(b, unset);
}

}  // namespace
}  // namespace kolvat
