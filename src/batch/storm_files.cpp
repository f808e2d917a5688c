/*
 * Reads and parses each storm file once, shares the parsed storm with whoever asks for it, and
 * writes and compares the tables that record the files' digests. CheckedStorms::add must accept a
 * file before find or table can know it. The comparison works on table texts alone and opens no
 * storm file.
 */
#include "batch/storm_files.hpp"

#include <cerrno>
#include <sstream>
#include <utility>
#include <variant>

#include "batch/csv_text.hpp"
#include "batch/failures.hpp"
#include "batch/fnv1a.hpp"
#include "sweep/storm_file.hpp"
#include "textio/regular_file.hpp"

namespace kolvat::batch {

std::optional<std::string> CheckedStorms::add(const std::string& storm) {
  if (storms_.count(storm) != 0) return std::nullopt;
  std::variant<std::string, FileRefusal> bytes = read_regular_file(storm, largest_storm_file);
  if (auto* refusal = std::get_if<FileRefusal>(&bytes)) {
    const int error = refusal->system_error;
    if (error == EMFILE || error == ENFILE || error == ENOMEM) throw FileError(storm, error);
    return storm_file_problem({storm, 0, refusal->missing ? "no such file" : refusal->reason});
  }
  const std::string& text = std::get<std::string>(bytes);
  std::variant<Storm, StormFileError> read = read_storm_text(text, storm);
  if (auto* refused = std::get_if<StormFileError>(&read)) return storm_file_problem(*refused);
  Checked checked{std::make_shared<const Storm>(std::get<Storm>(std::move(read))), text.size(),
                  fnv1a64(text)};
  const auto at = storms_.emplace(storm, std::move(checked)).first;
  // The key's address stays valid when the map rehashes, so the order needs no second copy of the
  // name.
  order_.push_back(&at->first);
  return std::nullopt;
}

std::shared_ptr<const Storm> CheckedStorms::find(const std::string& storm) const {
  const auto found = storms_.find(storm);
  return found == storms_.end() ? nullptr : found->second.storm;
}

std::string CheckedStorms::table() const {
  std::string table = "storm,steps,bytes,fnv1a64\n";
  for (const std::string* storm : order_) {
    const Checked& checked = storms_.at(*storm);
    append_csv_field(table, *storm);
    table += ',' + std::to_string(checked.storm->steps().size()) + ',' +
             std::to_string(checked.bytes) + ',' + hex_digits(checked.hash) + '\n';
  }
  return table;
}

namespace {

// The storm files of a storms.csv text, each with the rest of its line.
std::unordered_map<std::string, std::string> storms_in(const std::string& table) {
  std::unordered_map<std::string, std::string> storms;
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    // The digest's three fields hold no comma: the storm is what is before.
    std::size_t at = line.size();
    // Steps back over three commas from the end, so a name may hold commas itself:
    // "a,b.csv,12,340,00ff" splits into "a,b.csv" and ",12,340,00ff". A line with fewer than three
    // commas, or with nothing before them, is skipped.
    for (int k = 0; k < 3 && at != std::string::npos && at != 0; ++k) at = line.rfind(',', at - 1);
    if (at == std::string::npos || at == 0) continue;
    storms.emplace(line.substr(0, at), line.substr(at));
  }
  return storms;
}

}  // namespace

std::optional<std::string> changed_storm(const std::string& before, const std::string& now) {
  const auto then = storms_in(before);
  // Both tables are held in unordered maps, so when several storms differ, which one is returned
  // is not fixed.
  for (const auto& [storm, digest] : storms_in(now)) {
    const auto was = then.find(storm);
    if (was != then.end() && was->second != digest) {
      // A quoted name is shown as the manifest wrote it, not as CSV quotes it.
      if (storm.size() >= 2 && storm.front() == '"') return storm.substr(1, storm.size() - 2);
      return storm;
    }
  }
  return std::nullopt;
}

}  // namespace kolvat::batch
