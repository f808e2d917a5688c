#include "batch/manifest.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/manifest_numbers.hpp"
#include "batch/shipped_soils.hpp"
#include "sweep/run_id.hpp"

namespace kolvat::batch {

namespace {

enum Column { id_column, soil_column, wtd_column, rain_column, setim_column, column_count };
constexpr const char* column_names[column_count] = {"id", "soil", "wtd", "rain", "setim"};

RunNumber number_of(Column column) {
  return column == wtd_column ? RunNumber::wtd
         : column == rain_column ? RunNumber::rain
                                 : RunNumber::setim;
}

std::FILE* open_manifest(const std::string& path, const std::string& shown_as) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw ManifestError(shown_as, 0, 0, "cannot open the manifest");
  return file;
}

struct FileCloser {
  std::FILE* file;
  ~FileCloser() { std::fclose(file); }
};

std::uint64_t id_hash(std::string_view id) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : id) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return hash;
}

class RecordChecker {
 public:
  explicit RecordChecker(std::string shown_as) : shown_as_(std::move(shown_as)) {}

  [[noreturn]] void fail(const CsvField& field, const std::string& what) const {
    throw ManifestError(shown_as_, field.line, field.column, what);
  }

  void check_header(const CsvRecord& record) const {
    std::string header;
    for (const CsvField& field : record.fields) {
      if (!header.empty()) header += ',';
      header += field.text;
    }
    if (header != manifest_header) {
      fail(record.fields.front(),
           std::string("the header must be ") + manifest_header + ", not " + header);
    }
  }

  void check_run(const CsvRecord& record) {
    if (record.fields.size() != column_count) {
      const CsvField& at =
          record.fields.size() > column_count ? record.fields[column_count] : record.fields.back();
      fail(at, "expected 5 fields, found " + std::to_string(record.fields.size()));
    }
    check_id(record.fields[id_column]);
    check_soil(record.fields[soil_column]);
    for (const Column column : {wtd_column, rain_column, setim_column}) {
      const CsvField& field = record.fields[column];
      if (column == setim_column && field.text.empty()) continue;
      const std::optional<std::string> wrong = number_field_problem(field.text, number_of(column));
      if (wrong) fail(field, std::string(column_names[column]) + ": " + *wrong);
    }
  }

 private:
  void check_id(const CsvField& field) const {
    if (field.text.empty()) fail(field, "empty id");
    const auto bad = std::find_if_not(field.text.begin(), field.text.end(), is_id_character);
    if (bad != field.text.end()) {
      fail(field, "id '" + field.text + "' holds '" + std::string(1, *bad) +
                      "'; ids are made of A-Z a-z 0-9 . _ -");
    }
  }

  // Runs of one soil usually follow each other: the last soil found is not
  // looked up again.
  void check_soil(const CsvField& field) {
    if (field.text.empty()) fail(field, "empty soil");
    if (field.text == last_soil_) return;
    const std::optional<std::string> shipped = shipped_soil_file(field.text);
    if (shipped && shipped->empty()) {
      fail(field, "soil '" + field.text + "': no shipped soil has that name");
    }
    std::error_code error;
    if (!shipped && !std::filesystem::exists(field.text, error)) {
      fail(field, "soil '" + field.text + "' does not exist");
    }
    last_soil_ = field.text;
  }

  std::string shown_as_;
  std::string last_soil_;
};

// Reports the first id that repeats an earlier one. Ids are compared by a
// 64-bit hash during the pass; equal hashes are confirmed on a second
// reading, so that a million ids cost 16 MB instead of their texts.
void check_unique_ids(std::vector<std::pair<std::uint64_t, long>>& hashes, const std::string& path,
                      const std::string& shown_as) {
  std::sort(hashes.begin(), hashes.end());
  std::vector<std::pair<long, long>> suspects;  // (later line, earlier line)
  for (std::size_t i = 1; i < hashes.size(); ++i) {
    if (hashes[i].first == hashes[i - 1].first) {
      suspects.emplace_back(hashes[i].second, hashes[i - 1].second);
    }
  }
  if (suspects.empty()) return;
  std::sort(suspects.begin(), suspects.end());
  std::vector<std::pair<long, std::string>> ids;  // line, id of every suspect line
  {
    FileCloser closer{open_manifest(path, shown_as)};
    CsvReader reader(closer.file);
    CsvRecord record;
    std::vector<long> lines;
    for (const auto& [later, earlier] : suspects) {
      lines.push_back(later);
      lines.push_back(earlier);
    }
    std::sort(lines.begin(), lines.end());
    while (reader.next(record)) {
      if (std::binary_search(lines.begin(), lines.end(), record.line)) {
        ids.emplace_back(record.line, record.fields[id_column].text);
      }
    }
  }
  const auto id_at = [&ids](long line) {
    return std::lower_bound(ids.begin(), ids.end(), std::make_pair(line, std::string()))->second;
  };
  for (const auto& [later, earlier] : suspects) {
    if (id_at(later) == id_at(earlier)) {
      throw ManifestError(
          shown_as, later, 1,
          "id '" + id_at(later) + "' is already used on line " + std::to_string(earlier));
    }
  }
}

}  // namespace

ManifestError::ManifestError(const std::string& path, long line, long column,
                             const std::string& what)
    : std::runtime_error(line == 0 ? path + ": " + what
                                   : path + ":" + std::to_string(line) + ":" +
                                         std::to_string(column) + ": " + what) {}

ManifestCheck check_manifest(const std::string& path, const std::string& shown_as) {
  FileCloser closer{open_manifest(path, shown_as)};
  CsvReader reader(closer.file);
  RecordChecker checker(shown_as);
  CsvRecord record;
  std::vector<std::pair<std::uint64_t, long>> hashes;
  try {
    if (!reader.next(record)) throw ManifestError(shown_as, 1, 1, "empty manifest, no header");
    checker.check_header(record);
    while (reader.next(record)) {
      checker.check_run(record);
      hashes.emplace_back(id_hash(record.fields[id_column].text), record.line);
    }
  } catch (const CsvError& error) {
    throw ManifestError(shown_as, error.line(), error.column(), error.what());
  }
  ManifestCheck check{hashes.size(), reader.hash()};
  check_unique_ids(hashes, path, shown_as);
  return check;
}

ManifestStream::ManifestStream(const std::string& path)
    : path_(path), file_(open_manifest(path, path)), reader_(std::make_unique<CsvReader>(file_)) {
  reader_->next(record_);  // the header
}

ManifestStream::~ManifestStream() {
  std::fclose(file_);
}

bool ManifestStream::next(ManifestEntry& entry) {
  if (!reader_->next(record_)) return false;
  auto& fields = record_.fields;
  entry.id = std::move(fields[id_column].text);
  entry.soil = std::move(fields[soil_column].text);
  entry.wtd = std::move(fields[wtd_column].text);
  entry.rain = std::move(fields[rain_column].text);
  entry.setim = std::move(fields[setim_column].text);
  entry.line = record_.line;
  entry.index = index_++;
  return true;
}

std::string parameter_file_of(const std::string& soil) {
  if (auto shipped = shipped_soil_file(soil)) return shipped->empty() ? soil : *shipped;
  std::error_code error;
  if (!std::filesystem::is_directory(soil, error)) return soil;
  if (!soil.empty() && (soil.back() == '/' || soil.back() == '\\')) return soil + "kolvat.iso";
  return soil + "/kolvat.iso";
}

}  // namespace kolvat::batch
