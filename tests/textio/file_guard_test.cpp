// What every client is told of a file it names: CR-only line ends read as
// the lines they are, the one guard of regular files (a NUL in a name, a
// file read whole) and where a missing file was looked for.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <variant>

#include "test_support.hpp"
#include "textio/read_error.hpp"
#include "textio/record_reader.hpp"
#include "textio/regular_file.hpp"
#include "textio/shown_text.hpp"

namespace kolvat {
namespace {

using testing_support::FixtureDirectory;

// Reads a soil's shape from a channel: two reals of record 1, the first
// word of record 2, and record 3 whole, as the parameter file's reader does.
struct Shape {
  double a = 0, b = 0;
  std::array<char, 4> word{};
  std::array<char, 8> line{};
  ReadStatus last = ReadStatus::ok;
};

Shape shape_of(Channel channel) {
  Shape s;
  EXPECT_EQ(channel.read_free_form({s.a, s.b}), ReadStatus::ok);
  EXPECT_EQ(channel.read_free_form({s.word}), ReadStatus::ok);
  channel.step_back();
  EXPECT_EQ(channel.read_free_form({s.word}), ReadStatus::ok);
  EXPECT_EQ(channel.read_record(s.line), ReadStatus::ok);
  s.last = channel.read_record(s.line, report_end_of_file);
  return s;
}

// A file whose lines end in carriage returns alone has those lines as its
// records, from a file and in memory alike; files with line feeds keep their
// records (a lone carriage return there is a blank, so "1\r2" is two values
// of one record).
TEST(LineEnds, CarriageReturnsAloneEndTheLinesOfAFileWithoutLineFeeds) {
  FixtureDirectory dir("cr-only");
  for (const std::string_view bytes :
       {"1.5 2\rab cd\rrest\r", "1.5 2\rab cd\rrest", "1.5 2\n ab\nrest\n",
        "1.5 2\r\nab\r\nrest\r\n", "1.5\r2\nab\nrest"}) {
    SCOPED_TRACE(shown_text(bytes));
    for (bool in_memory : {false, true}) {
      Channel channel = in_memory ? Channel::in_memory(std::string(bytes), 7, "kolvat.iso")
                                  : Channel::open_existing(dir.write("kolvat.iso", bytes), 7);
      const Shape s = shape_of(std::move(channel));
      EXPECT_EQ(s.a, 1.5);
      EXPECT_EQ(s.b, 2.0);
      EXPECT_EQ(std::string(s.word.begin(), s.word.end()), "ab  ");
      EXPECT_EQ(std::string(s.line.begin(), s.line.end()), "rest    ");
      EXPECT_EQ(s.last, ReadStatus::end_of_file);
    }
  }
}

// A diagnostic counts the records of a CR-only file as its lines.
TEST(LineEnds, DiagnosticsOfACrOnlyFileNameItsLine) {
  Channel channel = Channel::in_memory("1 2\r3 x\r", 7, "kolvat.iso");
  double a = 0, b = 0;
  ASSERT_EQ(channel.read_free_form({a, b}), ReadStatus::ok);
  EXPECT_EQ(channel.read_free_form({a, b}), ReadStatus::syntax_error);
  EXPECT_EQ(channel.error()->diagnostic(),
            "kolvat: severe (59): syntax error in a free-form value, unit 7, file kolvat.iso, "
            "record 2, column 3, at 'x'");
}

// A NUL byte ends a C string: a path holding one would open the file named
// before it. It is refused instead, and shown escaped.
TEST(RegularFile, APathHoldingANulByteIsRefusedNotCut) {
  FixtureDirectory dir("nul");
  const std::string before = dir.write("soil", "1 2 3 0 0 0\n");
  const std::string path = before + std::string(1, '\0') + "x";
  const OpenedFile opened = open_regular_file(path);
  EXPECT_EQ(opened.file, nullptr);
  EXPECT_FALSE(opened.refusal.missing);
  const Channel channel = Channel::open_existing(path, 7);
  ASSERT_TRUE(channel.failed());
  EXPECT_EQ(channel.error()->diagnostic(), "kolvat: severe (39): error during read, unit 7, file " +
                                               before +
                                               "\\x00x: a file name holding a NUL byte, which no "
                                               "file can have");
  EXPECT_TRUE(std::holds_alternative<FileRefusal>(read_regular_file(path, 100)));
}

// The one guard as a whole read: the bytes of a regular file within the
// limit, else the reason in the words the channel's diagnostic uses.
TEST(RegularFile, ReadWholeGivesTheBytesOrTheGuardsReason) {
  FixtureDirectory dir("whole");
  const std::string small = dir.write("small", "1 2 3\r\n");
  const std::string large = dir.write("large", std::string(101, ' '));
  const auto bytes = read_regular_file(small, 100);
  ASSERT_TRUE(std::holds_alternative<std::string>(bytes));
  EXPECT_EQ(std::get<std::string>(bytes), "1 2 3\r\n");
  const auto refused = read_regular_file(large, 100);
  ASSERT_TRUE(std::holds_alternative<FileRefusal>(refused));
  EXPECT_EQ(std::get<FileRefusal>(refused).reason,
            "a file of 101 bytes, more than the 100 allowed");
  const auto missing = read_regular_file(dir.path("none"), 100);
  ASSERT_TRUE(std::holds_alternative<FileRefusal>(missing));
  EXPECT_TRUE(std::get<FileRefusal>(missing).missing);
  const auto folder = read_regular_file(dir.path(""), 100);
  ASSERT_TRUE(std::holds_alternative<FileRefusal>(folder));
  EXPECT_EQ(std::get<FileRefusal>(folder).reason, "a directory, not a regular file");
}

TEST(MissingFileNote, NamesTheAbsoluteFolderAndWhetherItExists) {
  FixtureDirectory dir("note");
  const ReadError in_folder{ReadErrorKind::file_not_found, 7, dir.path("kolvat.iso")};
  EXPECT_EQ(missing_file_note(in_folder),
            "kolvat: kolvat.iso was looked for in " +
                std::filesystem::path(dir.path("kolvat.iso")).parent_path().string());
  const ReadError nowhere{ReadErrorKind::file_not_found, 7, dir.path("loam/kolvat.iso")};
  EXPECT_TRUE(missing_file_note(nowhere).ends_with("loam, which does not exist"))
      << missing_file_note(nowhere);
  const ReadError relative{ReadErrorKind::file_not_found, 7, "kolvat.iso"};
  EXPECT_EQ(missing_file_note(relative),
            "kolvat: kolvat.iso was looked for in " + std::filesystem::current_path().string());
  EXPECT_EQ(missing_file_note({ReadErrorKind::read_error, 7, "kolvat.iso"}), "");
}

TEST(ShownText, EscapesEveryByteOutsidePrintableAsciiAndCuts) {
  EXPECT_EQ(shown_text("a b\\c\n\x1b[2J\xC3\xA9"), "a b\\x5Cc\\x0A\\x1B[2J\\xC3\\xA9");
  EXPECT_EQ(shown_text(std::string("a\0b", 3)), "a\\x00b");
  EXPECT_EQ(shown_text("abcdef", 3), "abc...");
  EXPECT_EQ(shown_text("abc", 3), "abc");
  EXPECT_EQ(shown_file_name("C:\\soils\\lo\nam"), "C:\\soils\\lo\\x0Aam");
}

}  // namespace
}  // namespace kolvat
