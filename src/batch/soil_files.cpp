/*
 * Turns a soil's name into its parameter file, reads that file, and keeps its size and hash as the
 * mark by which a later change is seen. CheckedSoils::add must have taken a soil before
 * SoilSources::source is asked for it, and source then reads the file again and compares. A file
 * that cannot be read travels as an empty optional from soil_text through the digest to the
 * source, which then names the file instead of holding its text.
 */
#include "batch/soil_files.hpp"

#include <cerrno>
#include <filesystem>
#include <utility>
#include <variant>

#include "batch/csv_reader.hpp"
#include "batch/csv_text.hpp"
#include "batch/failures.hpp"
#include "batch/fnv1a.hpp"
#include "batch/output_folder.hpp"
#include "batch/shipped_soils.hpp"
#include "batch/shown_text.hpp"
#include "sweep/shipped_soil_hint.hpp"
#include "textio/regular_file.hpp"

namespace kolvat::batch {

namespace {

// The system has run out of something the batch needs (descriptors, memory):
// a failure of the batch, never a property of the soil.
bool out_of_resources(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// A string as a reader's input.
CsvInput text_input(const std::string& text) {
  // The lambda holds a view, not a copy, so `text` must outlive the reader. Each call takes its
  // bytes off the front, and 0 is returned once the view is empty.
  return [text = std::string_view(text)](std::span<char> into) mutable {
    const std::size_t size = std::min(into.size(), text.size());
    text.copy(into.data(), size);
    text.remove_prefix(size);
    return size;
  };
}

// The soils of a soils.csv text in its order, each with its "bytes hash";
// a text torn or damaged gives the soils before the damage.
std::vector<std::pair<std::string, std::string>> soils_in(const std::string& table) {
  std::vector<std::pair<std::string, std::string>> soils;
  try {
    CsvReader reader(text_input(table));
    CsvRecord record;
    reader.next(record);  // the header
    while (reader.next(record)) {
      if (record.fields.size() != 4) continue;
      // A soil that was not read has both fields empty and gives " ", which still differs from any
      // real digest.
      soils.emplace_back(record.fields[0].text, record.fields[2].text + " " + record.fields[3].text);
    }
  } catch (const CsvError&) {
    // What was read so far is all there is to compare.
  }
  return soils;
}

}  // namespace

std::optional<std::string> soil_problem(const std::string& soil) {
  if (soil.empty()) return "empty soil";
  if (soil.find('\0') != std::string::npos) {
    return "soil " + in_quotes(soil) + " holds a NUL byte, which no file name can";
  }
  // An engaged but empty result means the example: form with an unknown name, so it is refused
  // here and never looked up as a path.
  if (const std::optional<std::string> shipped = shipped_soil_file(soil)) {
    if (shipped->empty()) return "soil " + in_quotes(soil) + ": no shipped soil has that name";
    return std::nullopt;
  }
  std::error_code error;
  const auto type = std::filesystem::status(soil, error).type();
  const std::string named = "soil " + in_quotes(soil);
  if (error.value() == ELOOP) return named + " is a loop of symbolic links";
  // Tested before the general error below, because a missing file can set `error` as well and
  // would then lose its hint.
  if (type == std::filesystem::file_type::not_found) {
    const std::optional<std::string> hint = shipped_soil_hint(soil, shipped_soil_folders());
    return named + " does not exist" + (hint ? "; " + *hint : std::string());
  }
  if (error) return named + ": " + error.message();
  return std::nullopt;
}

std::string parameter_file_of(const std::string& soil) {
  // An unknown shipped name comes back unchanged, as does anything that is not a folder.
  if (auto shipped = shipped_soil_file(soil)) return shipped->empty() ? soil : *shipped;
  std::error_code error;
  if (!std::filesystem::is_directory(soil, error)) return soil;
  // Avoids a doubled separator: "clay/" gives "clay/kolvat.iso", and so does "clay".
  if (!soil.empty() && (soil.back() == '/' || soil.back() == '\\')) return soil + "kolvat.iso";
  return soil + "/kolvat.iso";
}

std::optional<std::string> soil_text(const std::string& parameter_file) {
  std::variant<std::string, FileRefusal> text =
      read_regular_file(parameter_file, largest_soil_text);
  if (auto* bytes = std::get_if<std::string>(&text)) return std::move(*bytes);
  const int error = std::get<FileRefusal>(text).system_error;
  // Without this throw, a passing shortage would be recorded as a soil that cannot be read.
  if (out_of_resources(error)) throw FileError(parameter_file, error);
  return {};
}

// An empty file has size 0 and the hash of no bytes, while an unread file has no size and hash 0,
// so the two never compare equal.
SoilDigest digest_of(const std::string& parameter_file, const std::optional<std::string>& text) {
  SoilDigest digest{parameter_file, std::nullopt, 0};
  if (text) {
    digest.size = text->size();
    digest.hash = fnv1a64(*text);
  }
  return digest;
}

void CheckedSoils::add(const std::string& soil) {
  if (digests_.count(soil) != 0) return;
  const std::string file = parameter_file_of(soil);
  // The file is read before the entry is made, so a FileError leaves both the map and the order
  // untouched.
  const auto [at, added] = digests_.emplace(soil, digest_of(file, soil_text(file)));
  // Points at the key inside the map. Rehashing an unordered_map does not move its elements, so
  // the pointer holds while the entry is there.
  order_.push_back(&at->first);
}

const SoilDigest* CheckedSoils::find(const std::string& soil) const {
  const auto found = digests_.find(soil);
  return found == digests_.end() ? nullptr : &found->second;
}

std::string CheckedSoils::table() const {
  std::string table = "soil,parameter_file,bytes,fnv1a64\n";
  for (const std::string* soil : order_) {
    const SoilDigest& digest = digests_.at(*soil);
    append_csv_field(table, *soil);
    table += ',';
    append_csv_field(table, digest.parameter_file);
    table += ',';
    // A soil that was not read keeps its line with the last two fields empty, so that the line
    // still has four fields.
    if (digest.size) table += std::to_string(*digest.size) + "," + hex_digits(digest.hash);
    else table += ',';
    table += '\n';
  }
  return table;
}

std::optional<std::string> changed_soil(const std::string& before, const std::string& now) {
  std::unordered_map<std::string, std::string> then;
  for (auto& [soil, digest] : soils_in(before)) then.emplace(std::move(soil), std::move(digest));
  // Goes through `now` in table order, so the first changed soil is the one named. A soil found in
  // one table only is passed over.
  for (const auto& [soil, digest] : soils_in(now)) {
    const auto was = then.find(soil);
    if (was != then.end() && was->second != digest) return soil;
  }
  return std::nullopt;
}

const ParameterSource& SoilSources::source(const std::string& soil) {
  if (const auto found = sources_.find(soil); found != sources_.end()) return found->second;
  // Clearing destroys every kept source, so a reference returned earlier must not be used after a
  // later call.
  if (sources_.size() >= 4096) sources_.clear();  // bounded, for manifests of many soils
  const SoilDigest* checked = soils_.find(soil);
  if (checked == nullptr) throw Refusal("soil " + in_quotes(soil) + " was not checked");
  std::optional<std::string> text = soil_text(checked->parameter_file);
  // The optional size takes part in the comparison, so a file that has become readable or
  // unreadable since the check is refused too.
  if (digest_of(checked->parameter_file, text) != *checked) {
    throw Refusal("soil " + in_quotes(soil) + " (" + shown_path(checked->parameter_file) +
                  ") has changed since the batch checked it; the batch stops");
  }
  ParameterSource source = text ? ParameterSource::in_memory(std::move(*text), checked->parameter_file)
                                : ParameterSource::file(checked->parameter_file);
  return sources_.emplace(soil, std::move(source)).first->second;
}

}  // namespace kolvat::batch
