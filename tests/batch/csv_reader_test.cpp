// The CSV reader: RFC 4180 fields, line ends and quoting, and the place of
// every malformed construct.
#include "batch/csv_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kolvat::batch {
namespace {

// Reads every record of `text`, each as its fields joined by '|'.
std::vector<std::string> read_all(const std::string& text, CsvLimits limits = {}) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  CsvReader reader(file, limits);
  CsvRecord record;
  std::vector<std::string> records;
  try {
    while (reader.next(record)) {
      std::string joined;
      for (const CsvField& field : record.fields) {
        if (&field != &record.fields.front()) joined += '|';
        joined += field.text;
      }
      records.push_back(joined);
    }
  } catch (...) {
    std::fclose(file);
    throw;
  }
  std::fclose(file);
  return records;
}

TEST(CsvReader, ReadsFieldsAsRfc4180DefinesThem) {
  struct Case {
    std::string text;
    std::vector<std::string> records;
  };
  const std::vector<Case> cases = {
      {"a,b\n1,2\n", {"a|b", "1|2"}},
      {"a,b\r\n1,2\r\n", {"a|b", "1|2"}},  // CR LF
      {"a,b\n1,2", {"a|b", "1|2"}},        // no line end at the end
      {"\"x,y\",\"say \"\"hi\"\"\"\n", {"x,y|say \"hi\""}},
      {"\"two\nlines\",b\n", {"two\nlines|b"}},  // a line end inside quotes
      {"a,,\n", {"a||"}},                        // empty fields
      {"\xEF\xBB\xBFid,x\n", {"id|x"}},          // byte order mark
      {"", {}},
      {"\n", {""}},  // an empty record
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_all(c.text), c.records) << c.text;
  }
}

TEST(CsvReader, FieldsKnowTheirLineAndColumn) {
  std::FILE* file = std::tmpfile();
  const std::string text = "ab,\"c\nd\",e\nf,g\n";
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  CsvReader reader(file);
  CsvRecord record;
  ASSERT_TRUE(reader.next(record));
  ASSERT_EQ(record.fields.size(), 3u);
  EXPECT_EQ(record.fields[1].line, 1);
  EXPECT_EQ(record.fields[1].column, 4);
  EXPECT_EQ(record.fields[2].line, 2);  // after the line end inside quotes
  EXPECT_EQ(record.fields[2].column, 4);
  ASSERT_TRUE(reader.next(record));
  EXPECT_EQ(record.line, 3);
  EXPECT_EQ(record.fields[1].column, 3);
  EXPECT_FALSE(reader.next(record));
  std::fclose(file);
}

TEST(CsvReader, MalformedTextIsReportedWhereItIs) {
  struct Case {
    std::string text;
    long line;
    long column;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"a,b\nc,\"open\n", 2, 3, "quoted field not closed"},
      {"a,b\"c\n", 1, 4, "quote inside an unquoted field"},
      {"\"a\"b,c\n", 1, 4, "text after the closing quote of a field"},
      {"a,b\rc\n", 1, 4, "carriage return without a line feed"},
  };
  for (const Case& c : cases) {
    try {
      read_all(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const CsvError& error) {
      EXPECT_EQ(error.line(), c.line) << c.text;
      EXPECT_EQ(error.column(), c.column) << c.text;
      EXPECT_EQ(std::string(error.what()), c.what) << c.text;
    }
  }
}

// Where each record ends, so that a file can be cut back to a whole record:
// a line end inside quotes is part of the record; a last record without a
// line end says so.
TEST(CsvReader, RecordsKnowWhereTheyEnd) {
  std::FILE* file = std::tmpfile();
  const std::string text = "a,b\n\"x\ny\",z\r\nlast";
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  CsvReader reader(file);
  CsvRecord record;
  std::vector<std::pair<std::uint64_t, bool>> ends;
  while (reader.next(record)) ends.emplace_back(record.end, record.line_ended);
  std::fclose(file);
  EXPECT_EQ(ends,
            (std::vector<std::pair<std::uint64_t, bool>>{{4, true}, {13, true}, {17, false}}));
}

// A field or a record past its limit is an error at its start, showing a
// short excerpt with the bytes a terminal must not see escaped; nothing of
// the rest is kept.
TEST(CsvReader, FieldsAndRecordsPastTheirLimitsAreErrors) {
  struct Case {
    std::string text;
    long line;
    long column;
    std::string what;
  };
  const CsvLimits limits{24, 40};
  const std::string long_field(25, 'x');
  std::string nuls_shown;  // 20 NUL bytes as the excerpt shows them
  for (int i = 0; i < 20; ++i) nuls_shown += "\\x00";
  const std::vector<Case> cases = {
      {"a,b\nc," + long_field + "\n", 2, 3,
       "a field longer than 24 bytes, starting 'xxxxxxxxxxxxxxxxxxxx...'"},
      {"\"" + long_field + "\"\n", 1, 1,
       "a field longer than 24 bytes, starting 'xxxxxxxxxxxxxxxxxxxx...'"},
      {std::string(30, '\0'), 1, 1,
       "a field longer than 24 bytes, starting '" + nuls_shown + "...'"},
      {"a,b\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n", 2, 1, "a record longer than 40 bytes"},
      {"a\n" + std::string(50, ','), 2, 1, "a record longer than 40 bytes"},
  };
  for (const Case& c : cases) {
    try {
      read_all(c.text, limits);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const CsvError& error) {
      EXPECT_EQ(error.line(), c.line) << c.text;
      EXPECT_EQ(error.column(), c.column) << c.text;
      EXPECT_EQ(std::string(error.what()), c.what) << c.text;
    }
  }
  EXPECT_EQ(read_all(std::string(24, 'y') + "," + std::string(13, 'z') + "\n", limits),
            std::vector<std::string>{std::string(24, 'y') + "|" + std::string(13, 'z')});
}

TEST(CsvReader, HashesEveryByteSoThatAnyChangeShows) {
  const auto hash_of = [](const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    CsvReader reader(file);
    CsvRecord record;
    while (reader.next(record)) {
    }
    std::fclose(file);
    return reader.hash();
  };
  const std::string text = "id,x\nrun1,1.5\n";
  EXPECT_EQ(hash_of(text), hash_of(text));
  EXPECT_NE(hash_of(text), hash_of("id,x\nrun1,1.6\n"));
  EXPECT_NE(hash_of(text), hash_of("id,x\r\nrun1,1.5\r\n"));
}

// An input that hands over at most `most` bytes a call, so that fields and
// line ends fall across the reader's refills.
CsvInput chunked(const std::string& text, std::size_t most) {
  return [text, most, at = std::size_t{0}, call = std::size_t{0}](std::span<char> into) mutable {
    const std::size_t n = std::min({into.size(), text.size() - at, 1 + call++ % most});
    std::copy_n(text.data() + at, n, into.data());
    at += n;
    return n;
  };
}

// Records of plain fields (no quotes), LF and CR LF ends mixed, read in
// chunks of every small size: each field's text, line and column and each
// record's end are those found by splitting the text, and the hash is that
// of every byte.
TEST(CsvReader, PlainFieldsAcrossRefillsAreReadWhereTheyAre) {
  std::mt19937 random(30);
  std::string text;
  struct Expected {
    std::string text;
    long line, column;
  };
  std::vector<std::vector<Expected>> records;
  std::vector<std::uint64_t> ends;
  for (long line = 1; line <= 200; ++line) {
    std::vector<Expected> fields;
    long column = 1;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < count; ++k) {
      std::string field(random() % 30, 'a');
      for (char& c : field) c = "0123456789.e-_abcXYZ/ "[random() % 22];
      fields.push_back({field, line, column});
      text += field;
      column += static_cast<long>(field.size()) + 1;
      if (k + 1 < count) text += ',';
    }
    text += random() % 3 == 0 ? "\r\n" : "\n";
    records.push_back(fields);
    ends.push_back(text.size());
  }
  for (const std::size_t most : {1, 2, 3, 7, 64, 1 << 16}) {
    CsvReader reader(chunked(text, most));
    CsvRecord record;
    for (std::size_t r = 0; r < records.size(); ++r) {
      ASSERT_TRUE(reader.next(record)) << most;
      ASSERT_EQ(record.fields.size(), records[r].size()) << most << " record " << r;
      for (std::size_t k = 0; k < record.fields.size(); ++k) {
        EXPECT_EQ(record.fields[k].text, records[r][k].text);
        EXPECT_EQ(record.fields[k].line, records[r][k].line);
        EXPECT_EQ(record.fields[k].column, records[r][k].column);
      }
      EXPECT_EQ(record.end, ends[r]);
    }
    EXPECT_FALSE(reader.next(record));
    EXPECT_EQ(reader.hash(), fnv1a64(text)) << most;
  }
}

// Limits met in the middle of a refill give the error and excerpt they give
// when the bytes come one at a time.
TEST(CsvReader, LimitsHoldAcrossRefills) {
  const CsvLimits limits{24, 40};
  const std::vector<std::string> texts = {
      "a,b\nc," + std::string(25, 'x') + "\n",
      "a,b\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n",
      "id," + std::string(24, 'q') + "\n" + std::string(23, 'r') + "," + std::string(17, 's') +
          "\n",
  };
  const auto outcome = [&limits](CsvInput input) {
    CsvReader reader(std::move(input), limits);
    CsvRecord record;
    std::string seen;
    try {
      while (reader.next(record)) seen += std::to_string(record.fields.size()) + ";";
    } catch (const CsvError& error) {
      return seen + std::to_string(error.line()) + ":" + std::to_string(error.column()) + ": " +
             error.what();
    }
    return seen;
  };
  for (const std::string& text : texts) {
    const std::string whole = outcome(chunked(text, 1 << 16));
    EXPECT_NE(whole.find("longer than"), std::string::npos) << whole;
    for (const std::size_t most : {1, 5, 16}) EXPECT_EQ(outcome(chunked(text, most)), whole);
  }
}

}  // namespace
}  // namespace kolvat::batch
