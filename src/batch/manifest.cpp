/*
 * Reads a manifest twice: first to check it, then to hand out its runs. The check turns the header
 * into a layout of column positions, puts each record through one checker that throws at the first
 * problem, and notes the reader's hash after each full block of runs and at the end. The stream
 * later reads the batch's copy in blocks of the same size and compares its own hash with those
 * notes before it releases a run. So the check must come first, and both passes must skip blank
 * lines and count runs alike.
 */
#include "batch/manifest.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "batch/fnv1a.hpp"
#include "batch/interruption.hpp"
#include "batch/manifest_numbers.hpp"
#include "batch/shipped_soils.hpp"
#include "batch/shown_text.hpp"
#include "sweep/result_schema.hpp"
#include "sweep/run_id.hpp"

namespace kolvat::batch {

namespace {

// The values index both column_names and ManifestLayout::at, so the two lists must keep one order.
// The order also carries a rule: layout_of demands the columns before setim_column and leaves
// setim and those after it optional.
enum Column {
  id_column,
  soil_column,
  wtd_column,
  rain_column,
  setim_column,
  storm_column,
  depression_storage_column,
  column_count
};
constexpr const char* column_names[column_count] = {
    "id", "soil", "wtd", "rain", "setim", "storm", "depression_storage"};

// Marks a column the header does not name. Compare a position with it before using the position as
// an index.
constexpr std::size_t absent = ManifestLayout::absent;

// Folds ASCII letters whatever the locale, and leaves other bytes as they are, so the hash of an
// id does not depend on the machine's settings.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first because std::equal with three iterators reads as many characters of
// `b` as `a` has.
bool same_in_any_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// The hash of the text in lower case, by which ids are told apart.
std::uint64_t lower_case_hash(std::string_view text) {
  // Loam_1 and loam_1 give the same hash, so ids differing in case meet as suspects in
  // check_unique_ids.
  Fnv1a64 hash;
  for (const char c : text) hash.add(static_cast<unsigned char>(lower(c)));
  return hash.value();
}

// Whether `name` is a column of runs.csv in a batch of storms.
bool is_storm_run_column(std::string_view name) {
  const auto columns = storm_run_columns();
  return std::any_of(columns.begin(), columns.end(),
                     [name](const RunColumn& column) { return column.name == name; });
}

// The header as an error quotes it.
std::string header_text(const CsvRecord& record) {
  std::string text;
  for (const CsvField& field : record.fields) {
    // The first field is told by its address, not its text, since a later field may hold the same
    // text.
    if (&field != &record.fields.front()) text += ',';
    text += field.text;
  }
  return in_quotes(text, 120);
}

// The layout of a manifest whose header is `record`; `fail` is called with
// the field and the reason for a header that makes none.
template <class Fail>
ManifestLayout layout_of(const CsvRecord& record, Fail&& fail) {
  // `fail` must throw: after it returned, the code would go on with a header it has just refused.
  // The positions are counted from 0 here and from 1 in the messages.
  ManifestLayout layout;
  layout.fields = record.fields.size();
  // An unnamed first column followed by others is passed over: it becomes neither a known column
  // nor an extra one. The header ",id,soil,wtd,rain" puts id at position 1, while `fields` stays
  // 5, so each run must still have the unnamed field.
  const std::size_t first = record.fields.size() > 1 && record.fields.front().text.empty() ? 1 : 0;
  for (std::size_t k = first; k < record.fields.size(); ++k) {
    const CsvField& field = record.fields[k];
    const auto named =
        std::find_if(std::begin(column_names), std::end(column_names),
                     [&](const char* name) { return same_in_any_case(field.text, name); });
    if (named == std::end(column_names)) {
      // An unknown name is no error here; its position is kept, in the header's order, and
      // check_header judges the name.
      layout.extra.push_back(k);
      continue;
    }
    std::size_t& at = layout.at[static_cast<std::size_t>(named - std::begin(column_names))];
    // A slot already filled means a second column of that name, in whatever case: "id,soil,ID" is
    // refused for columns 1 and 3.
    if (at != absent) {
      fail(field, "column " + in_quotes(*named) + " is named twice (columns " +
                      std::to_string(at + 1) + " and " + std::to_string(k + 1) + ")");
    }
    at = k;
  }
  const bool storms = layout.at[storm_column] != absent;
  if (!storms && layout.at[depression_storage_column] != absent) {
    fail(record.fields[layout.at[depression_storage_column]],
         "a depression_storage column without a storm column: a depression storage is a "
         "storm run's; name each run's storm file in a column storm");
  }
  // Stops before setim, so setim, storm and depression_storage may be missing. Rain may be missing
  // too once there is a storm column; whether each run then gives one or the other is left to
  // check_storm.
  for (std::size_t c = 0; c < setim_column; ++c) {
    if (c == rain_column && storms) continue;  // a manifest of storms only
    if (layout.at[c] == absent) {
      fail(record.fields.front(), std::string("the header has no column ") + column_names[c] +
                                      ": it is " + header_text(record) +
                                      "; a manifest's header names id, soil, wtd, rain and "
                                      "setim (setim may be left out), in any order and case");
    }
  }
  return layout;
}

// Meant for wtd, rain and setim alone: whatever is not wtd or rain comes out as setim.
RunNumber number_of(Column column) {
  return column == wtd_column    ? RunNumber::wtd
         : column == rain_column ? RunNumber::rain
                                 : RunNumber::setim;
}

// Opens `path` but names `shown_as` in the error, since the file read may be a copy of the one the
// user gave. Binary mode keeps the bytes unchanged, without translated line ends, for the hashes.
// The caller must close the file.
std::FILE* open_manifest(const std::string& path, const std::string& shown_as) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw ManifestError(shown_as, 0, 0,
                        std::string("cannot open the manifest: ") + std::strerror(errno));
  }
  return file;
}

// Closes the file on a throw as well as on a return. The pointer must not be null, which
// open_manifest ensures by throwing.
struct FileCloser {
  std::FILE* file;
  ~FileCloser() { std::fclose(file); }
};

// A line with nothing on it is no run.
bool is_blank(const CsvRecord& record) {
  return record.fields.size() == 1 && record.fields.front().text.empty();
}

// The next record that is not blank; false at the end.
bool next_record(CsvReader& reader, CsvRecord& record) {
  // The check and the stream both read through here, so a blank line takes no run number in either
  // and their counts agree.
  while (reader.next(record)) {
    if (!is_blank(record)) return true;
  }
  return false;
}

// Applies the manifest's rules record by record and collects the soils and storms it accepts in
// the caller's sets, which must outlive it. check_header has to run before check_run, which finds
// its fields through layout_.
class RecordChecker {
 public:
  RecordChecker(std::string shown_as, CheckedSoils& soils, CheckedStorms& storms)
      : shown_as_(std::move(shown_as)), soils_(soils), storms_(storms) {}

  // Since it does not return, the code after a call may count on the refused case being gone.
  [[noreturn]] void fail(const CsvField& field, const std::string& what) const {
    throw ManifestError(shown_as_, field.line, field.column, what);
  }

  // The columns besides the five are the user's own, copied to runs.csv
  // after its columns: a name of those, or one given twice, would make two
  // columns of one name there.
  std::vector<std::string> check_header(const CsvRecord& record) {
    // Stored before the extra columns are looked at, because storms() reads it in the loop below.
    layout_ = layout_of(
        record, [this](const CsvField& field, const std::string& what) { fail(field, what); });
    std::vector<std::string> extra;
    for (const std::size_t k : layout_.extra) {
      const CsvField& field = record.fields[k];
      if (field.text.empty()) fail(field, "column " + std::to_string(k + 1) + " has no name");
      // An index below the number of columns means the name was found. The columns of storm
      // batches are reserved only when the header has a storm column; without one, the user may
      // have a column of such a name.
      if (run_column_index(field.text) < run_columns().size() ||
          (storms() && is_storm_run_column(field.text))) {
        fail(field, "column " + in_quotes(field.text) +
                        " is a column of runs.csv already; give the manifest's own column "
                        "another name");
      }
      for (const std::size_t j : layout_.extra) {
        // Looking only at earlier columns reports a pair once, at its later column. The comparison
        // is exact, so "Note" and "note" count as two different columns.
        if (j < k && record.fields[j].text == field.text) {
          fail(field, "column " + in_quotes(field.text) + " is named twice (columns " +
                          std::to_string(j + 1) + " and " + std::to_string(k + 1) + ")");
        }
      }
      extra.push_back(field.text);
    }
    return extra;
  }

  const ManifestLayout& layout() const { return layout_; }
  // Tells of the header, not of the runs: true even when each run gives a rain and leaves its
  // storm empty.
  bool storms() const { return layout_.at[storm_column] != absent; }

  // The field count is checked first because the layout's positions index the record; a short
  // record would be read past its end. The other checks follow in a fixed order, and the first to
  // fail is the one reported.
  void check_run(const CsvRecord& record) {
    const std::size_t fields = layout_.fields;
    if (record.fields.size() != fields) {
      // Points at the first surplus field, or at the last one present when some are missing: with
      // a header of 5 fields, a record of 7 is marked at its sixth and a record of 3 at its third.
      const CsvField& at =
          record.fields.size() > fields ? record.fields[fields] : record.fields.back();
      fail(at, "expected " + std::to_string(fields) + " fields, as the header has, found " +
                   std::to_string(record.fields.size()));
    }
    check_id(layout_.field(record, id_column));
    check_soil(layout_.field(record, soil_column));
    const bool storm = check_storm(record);
    const bool timed = !layout_.text(record, setim_column).empty();
    // For an absent column this points at the record's first field, which is not its value. The
    // uses below avoid that: rain is read only for a run that is no storm, which then has a rain
    // column, and setim only when `timed`.
    const std::array<const CsvField*, 3> numbers{&layout_.field(record, wtd_column),
                                                 &layout_.field(record, rain_column),
                                                 &layout_.field(record, setim_column)};
    // Tests the numbers together, and a pass ends the check. Otherwise the loop below decides,
    // column by column, and finds which one to name; a record is refused only if
    // number_field_problem objects. A storm run goes straight to the loop, having no rain to test.
    if (!storm && number_fields_pass(numbers[0]->text, numbers[1]->text,
                                     timed ? &numbers[2]->text : nullptr)) {
      return;
    }
    for (const Column column : {wtd_column, rain_column, setim_column}) {
      if (column == setim_column && !timed) continue;
      if (column == rain_column && storm) continue;
      const CsvField& field = layout_.field(record, column);
      const std::optional<std::string> wrong = number_field_problem(field.text, number_of(column));
      if (wrong) fail(field, std::string(column_names[column]) + ": " + *wrong);
    }
  }

 private:
  // Whether the run is a storm run: it gives a storm and no rain, its storm
  // file (read once) is a storm, its depression storage a depth, and it has
  // no setim.
  bool check_storm(const CsvRecord& record) {
    const CsvField& storm = layout_.field(record, storm_column);
    const CsvField& rain = layout_.field(record, rain_column);
    const std::string& storage = layout_.text(record, depression_storage_column);
    // The column is looked up first because `rain` falls back to the first field when there is
    // none, and an id would pass for a rain. The same holds for `storm` below.
    const bool gives_rain = layout_.at[rain_column] != absent && !rain.text.empty();
    const bool gives_storm = storms() && !storm.text.empty();
    if (gives_rain && gives_storm) {
      fail(storm, "a run gives a rain or a storm, never both: this one gives the rain " +
                      in_quotes(rain.text) + " and the storm " + in_quotes(storm.text));
    }
    // Applies only with a storm column. In a manifest without one, an empty rain goes on to the
    // number checks in check_run.
    if (storms() && !gives_rain && !gives_storm) {
      fail(storm, "a run gives a rain or a storm: this one gives neither");
    }
    if (!gives_storm) {
      if (!storage.empty()) {
        fail(layout_.field(record, depression_storage_column),
             "depression_storage " + in_quotes(storage) +
                 " for a run of constant rain: a depression storage is a storm run's; leave "
                 "it empty");
      }
      return false;
    }
    if (!layout_.text(record, setim_column).empty()) {
      fail(layout_.field(record, setim_column),
           "a storm run with a setim: a storm run gives its rows at the storm's events and at "
           "--times; leave its setim empty");
    }
    if (!storage.empty()) {
      if (const auto wrong = depression_storage_problem(storage)) {
        fail(layout_.field(record, depression_storage_column), "depression_storage: " + *wrong);
      }
    }
    // Comes last, so a run already refused for its rain, setim or depression storage adds no file
    // to the storms.
    check_storm_file(storm);
    return true;
  }

  void check_storm_file(const CsvField& field) {
    const std::string& storm = field.text;
    // Without the cast, a byte of UTF-8 such as 0xC3 would be negative where char is signed, fall
    // below 0x20 and be refused as a control character.
    const auto control = std::find_if(storm.begin(), storm.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control != storm.end()) {
      fail(field, "storm " + in_quotes(storm) + " holds the control character " +
                      shown(std::string_view(&*control, 1)) + "; name a storm file without one");
    }
    if (const std::optional<std::string> problem = storms_.add(storm)) {
      fail(field, "storm " + in_quotes(storm) + " is refused: " + *problem);
    }
  }

  void check_id(const CsvField& field) const {
    const std::string& id = field.text;
    if (id.empty()) fail(field, "empty id");
    const auto bad = std::find_if_not(id.begin(), id.end(), is_id_character);
    if (bad != id.end()) {
      fail(field, "id " + in_quotes(id) + " holds " + in_quotes(std::string_view(&*bad, 1)) +
                      "; ids are made of A-Z a-z 0-9 . _ -");
    }
    // By now the id is known to hold ASCII only, so its bytes are its characters.
    if (id.size() > longest_id) {
      fail(field, "id " + in_quotes(id) + " has " + std::to_string(id.size()) +
                      " bytes; ids have at most " + std::to_string(longest_id) +
                      ", so that its report's file name fits the file system");
    }
  }

  // Runs of one soil usually follow each other: the last soil found is not
  // looked up again. A control character (a NUL, a line end) names no file
  // anyone means; the system would cut a name at its NUL.
  void check_soil(const CsvField& field) {
    const std::string& soil = field.text;
    // last_soil_ starts out empty, so without the second test an empty soil on the first run would
    // match it and go unchecked.
    if (soil == last_soil_ && !soil.empty()) return;
    const auto control = std::find_if(soil.begin(), soil.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    // The byte is counted from 1: a tab right after "loam" is byte 5.
    if (control != soil.end()) {
      fail(field, "soil " + in_quotes(soil) + " holds the control character " +
                      shown(std::string_view(&*control, 1)) + " (byte " +
                      std::to_string(control - soil.begin() + 1) +
                      "); name a parameter file or folder without one");
    }
    if (const std::optional<std::string> problem = soil_problem(soil)) fail(field, *problem);
    // Reached only by a soil without a problem, as fail throws. Remembering the soil any earlier
    // would let a refused name count as checked.
    soils_.add(soil);
    last_soil_ = soil;
  }

  std::string shown_as_;
  // Both sets belong to the ManifestCheck that check_manifest is filling.
  CheckedSoils& soils_;
  CheckedStorms& storms_;
  std::string last_soil_;
  ManifestLayout layout_;
};

// Reports the first id that repeats an earlier one, or differs from it
// only in case: the two would name one report file on a file system that
// ignores case (Windows, macOS). Ids are compared by a 64-bit hash of their
// lower case during the pass; equal hashes are confirmed on a second
// reading, so that a million ids cost 16 MB instead of their texts.
void check_unique_ids(std::vector<std::pair<std::uint64_t, long>>& hashes, const std::string& path,
                      const std::string& shown_as, const ManifestLayout& layout) {
  std::sort(hashes.begin(), hashes.end());
  std::vector<std::pair<long, long>> suspects;  // (later line, earlier line)
  for (std::size_t i = 1; i < hashes.size(); ++i) {
    if (hashes[i].first == hashes[i - 1].first) {
      suspects.emplace_back(hashes[i].second, hashes[i - 1].second);
    }
  }
  if (suspects.empty()) return;
  // Puts the smallest later line first, so that the repeat reported is the one met first when
  // reading down the manifest.
  std::sort(suspects.begin(), suspects.end());
  std::vector<std::pair<long, std::string>> ids;  // line, id of every suspect line
  {
    // Opens the file afresh by its path, so it must hold the same records on the same lines as the
    // input first read.
    FileCloser closer{open_manifest(path, shown_as)};
    CsvReader reader(closer.file, manifest_limits);
    CsvRecord record;
    std::vector<long> lines;
    for (const auto& [later, earlier] : suspects) {
      lines.push_back(later);
      lines.push_back(earlier);
    }
    // binary_search needs the order. A line may stand here twice, as 5 does for the suspects (5,
    // 2) and (9, 5); its id is still stored once, since each record is met once.
    std::sort(lines.begin(), lines.end());
    while (next_record(reader, record)) {
      if (std::binary_search(lines.begin(), lines.end(), record.line)) {
        ids.emplace_back(record.line, layout.text(record, id_column));
      }
    }
  }
  // `ids` is in line order because it was filled while reading down the file. The empty string
  // sorts before any other, so the search lands on the line's own entry. The line must be one of
  // those collected above.
  const auto id_at = [&ids](long line) {
    return std::lower_bound(ids.begin(), ids.end(), std::make_pair(line, std::string()))->second;
  };
  // Two ids that differ even in lower case merely share a hash; they match neither test and are
  // let through.
  for (const auto& [later, earlier] : suspects) {
    const std::string& id = id_at(later);
    const std::string& before = id_at(earlier);
    if (id == before) {
      throw ManifestError(
          shown_as, later, 1,
          "id " + in_quotes(id) + " is already used on line " + std::to_string(earlier));
    }
    if (same_in_any_case(id, before)) {
      throw ManifestError(shown_as, later, 1,
                          "id " + in_quotes(id) + " differs from the id " + in_quotes(before) +
                              " of line " + std::to_string(earlier) +
                              " only in case; their report files would be one file where case "
                              "is ignored (Windows, macOS), so make the ids differ otherwise");
    }
  }
}

}  // namespace

// Gives an empty text for an absent column, so callers cannot tell it from an empty field; use
// at[] where that matters. The empty string is static because a reference to it is returned. The
// record must already have the header's number of fields.
const std::string& ManifestLayout::text(const CsvRecord& record, std::size_t column) const {
  static const std::string none;
  return at[column] == absent ? none : record.fields[at[column]].text;
}

// For an absent column gives the first field, so that an error still has a line and column to
// point at. Its text is then another column's: check the layout before reading it.
const CsvField& ManifestLayout::field(const CsvRecord& record, std::size_t column) const {
  return record.fields[at[column] == absent ? 0 : at[column]];
}

std::string manifest_problem(const std::string& path, long line, long column,
                             const std::string& what) {
  return line == 0 ? shown_path(path) + ": " + what
                   : shown_path(path) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                         ": " + what;
}

ManifestError::ManifestError(const std::string& path, long line, long column,
                             const std::string& what)
    : Refusal(manifest_problem(path, line, column, what)) {}

// Reads `input` once from start to end. `copy` is the path of a file with the same content, opened
// only when two ids have equal hashes, and must be complete by then.
ManifestCheck check_manifest(const CsvInput& input, const std::string& copy,
                             const std::string& shown_as) {
  ManifestCheck check;
  CsvReader reader(input, manifest_limits);
  RecordChecker checker(shown_as, check.soils, check.storm_files);
  CsvRecord record;
  std::vector<std::pair<std::uint64_t, long>> hashes;
  try {
    // Only a missing header makes a manifest empty: a header with no runs below it passes, with a
    // count of 0.
    if (!next_record(reader, record)) {
      throw ManifestError(shown_as, 1, 1, "empty manifest, no header");
    }
    check.extra_columns = checker.check_header(record);
    check.storms = checker.storms();
    while (next_record(reader, record)) {
      // Asked at each record, so a long check stops soon after a signal. Interrupted is not a
      // CsvError and passes through the catch below.
      throw_if_interrupted();
      checker.check_run(record);
      const ManifestLayout& layout = checker.layout();
      // 0 means none found yet, which works because a run's line is never 0: the header comes
      // before it.
      if (check.first_setim_line == 0 && !layout.text(record, setim_column).empty()) {
        check.first_setim_line = record.line;
      }
      if (check.first_storm_line == 0 && !layout.text(record, storm_column).empty()) {
        check.first_storm_line = record.line;
      }
      hashes.emplace_back(lower_case_hash(layout.text(record, id_column)), record.line);
      // With blocks of B runs, the hash after run B becomes checkpoints[0] and the one after run
      // 2B checkpoints[1]. Runs after the last full block have no checkpoint; the final hash
      // covers them.
      if (hashes.size() % ManifestCheck::block_runs == 0)
        check.checkpoints.push_back(reader.hash());
    }
  } catch (const CsvError& error) {
    throw ManifestError(shown_as, error.line(), error.column(), error.what());
  }
  check.runs = hashes.size();
  check.hash = reader.hash();
  // Comes after the whole pass, so a bad field anywhere is reported before a repeated id.
  check_unique_ids(hashes, copy, shown_as, checker.layout());
  return check;
}

// The same file serves as input and as the copy for the second reading, which opens it again and
// so leaves this handle's position alone.
ManifestCheck check_manifest(const std::string& path, const std::string& shown_as) {
  FileCloser closer{open_manifest(path, shown_as)};
  return check_manifest(file_input(closer.file), path, shown_as);
}

// Reads no further than the header. It applies layout_of's rules but not check_header's rules for
// extra names, and an empty manifest gives no columns rather than an error.
std::vector<std::string> manifest_extra_columns(const std::string& path) {
  FileCloser closer{open_manifest(path, path)};
  CsvReader reader(closer.file, manifest_limits);
  CsvRecord header;
  std::vector<std::string> extra;
  const auto fail = [&path](const CsvField& field, const std::string& what) {
    throw ManifestError(path, field.line, field.column, what);
  };
  try {
    if (next_record(reader, header)) {
      // The loop names a member of the returned layout directly, which keeps that temporary alive
      // to the loop's end; reached through a function returning a reference, it would be gone.
      // Moving the texts is harmless, as the layout holds positions only.
      for (const std::size_t k : layout_of(header, fail).extra) {
        extra.push_back(std::move(header.fields[k].text));
      }
    }
  } catch (const CsvError& error) {
    throw ManifestError(path, error.line(), error.column(), error.what());
  }
  return extra;
}

bool manifest_names_storms(const std::string& path) {
  FileCloser closer{open_manifest(path, path)};
  CsvReader reader(closer.file, manifest_limits);
  CsvRecord header;
  const auto fail = [&path](const CsvField& field, const std::string& what) {
    throw ManifestError(path, field.line, field.column, what);
  };
  try {
    // An empty manifest gives false. A header that makes no layout throws instead of giving an
    // answer.
    return next_record(reader, header) && layout_of(header, fail).at[storm_column] != absent;
  } catch (const CsvError& error) {
    throw ManifestError(path, error.line(), error.column(), error.what());
  }
}

// Reads the header at once, with the reader that later reads the runs, so that the hash builds up
// as it did in the check. The header has passed the check before, so a failure here is reported as
// a changed copy, not as the user's mistake.
ManifestStream::ManifestStream(const std::string& path, const ManifestCheck& check)
    : path_(path), check_(check), file_(open_manifest(path, path)) {
  reader_ = std::make_unique<CsvReader>(file_, manifest_limits);
  CsvRecord header;
  line_ = 1;
  try {
    if (!next_record(*reader_, header)) changed(1, 1);
  } catch (const CsvError& error) {
    changed(1, error.line());
  }
  layout_ = layout_of(header, [this](const CsvField&, const std::string&) { changed(1, 1); });
}

ManifestStream::~ManifestStream() {
  std::fclose(file_);
}

void ManifestStream::changed(long first, long last) const {
  throw ManifestError(path_, 0, 0,
                      "the batch's copy of its manifest is not what was checked (lines " +
                          std::to_string(first) + " to " + std::to_string(last) +
                          "); the batch stops");
}

// A block of runs is taken only once its bytes are found to be the bytes
// checked: none of its runs is made before.
void ManifestStream::read_block() {
  CsvRecord record;
  const long first = line_ + 1;
  try {
    // A block that fills up leaves at_end_ false even if nothing follows. With 2B runs in blocks
    // of B, a third call reads no run, meets the end and compares the final count and hash.
    while (block_.size() < ManifestCheck::block_runs) {
      if (!next_record(*reader_, record)) {
        at_end_ = true;
        break;
      }
      line_ = record.line;
      // Must come before the fields are taken: the hash is compared only after the block, and a
      // shorter record would be indexed past its end until then.
      if (record.fields.size() != layout_.fields ||
          layout_.extra.size() != check_.extra_columns.size()) {
        changed(first, line_);
      }
      std::vector<std::string> extra;
      for (const std::size_t k : layout_.extra) extra.push_back(std::move(record.fields[k].text));
      // Moves the text out of the record, so a column can be taken once only. No two columns share
      // a position, as layout_of gives each header field to one name.
      const auto text = [&](Column column) {
        const std::size_t at = layout_.at[column];
        return at == absent ? std::string() : std::move(record.fields[at].text);
      };
      // The values follow the order of ManifestEntry's members, with storm and depression storage
      // after the line and index. Many are strings, so a swapped pair would still compile.
      block_.push_back({text(id_column), text(soil_column), text(wtd_column), text(rain_column),
                        text(setim_column), std::move(extra), record.line, index_++,
                        text(storm_column), text(depression_storage_column)});
    }
  } catch (const CsvError& error) {
    changed(first, error.line());
  }
  const bool whole = !at_end_;
  const std::size_t blocks = index_ / ManifestCheck::block_runs;
  // index_ counts runs over the whole stream: after the second full block it is 2B, `blocks` is 2
  // and checkpoints[1] is compared. The size test comes first so that a copy with more runs than
  // were checked does not index past the checkpoints. The last, partial block must match both the
  // count and the final hash.
  const bool same = whole ? blocks <= check_.checkpoints.size() &&
                                check_.checkpoints[blocks - 1] == reader_->hash()
                          : index_ == check_.runs && reader_->hash() == check_.hash;
  // When the block read no run, line_ is still first - 1; the maximum keeps the message from
  // giving a range that runs backwards.
  if (!same) changed(first, std::max(first, line_));
}

bool ManifestStream::next(ManifestEntry& entry) {
  // Reads on only when the previous block is used up, so at most one block of entries is held. A
  // mismatch throws from here, before `entry` is touched.
  if (block_.empty() && !at_end_) read_block();
  if (block_.empty()) return false;
  entry = std::move(block_.front());
  block_.pop_front();
  return true;
}

}  // namespace kolvat::batch
