#include "batch/grid.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>
#include <variant>

#include "batch/csv_text.hpp"
#include "batch/manifest.hpp"
#include "batch/manifest_numbers.hpp"
#include "batch/shipped_soils.hpp"
#include "batch/shown_text.hpp"
#include "batch/soil_files.hpp"
#include "sweep/run_id.hpp"
#include "sweep/storm_file.hpp"
#include "sweep/unit_conversions.hpp"
#include "textio/shortest_number.hpp"

namespace kolvat::batch {

namespace {

// The soil's name: a shipped soil's own (example:loam is loam), its
// folder's name, or the file's name without extension.
std::string soil_name(const std::string& soil) {
  const std::string_view prefix = shipped_soil_prefix;
  if (soil.compare(0, prefix.size(), prefix) == 0) return id_safe_name(soil.substr(prefix.size()));
  std::filesystem::path path(soil);
  if (!path.has_filename()) path = path.parent_path();
  std::error_code error;
  return id_safe_name(std::filesystem::is_directory(path, error) ? path.filename().string()
                                                                 : path.stem().string());
}

// The number kolvat reads from a checked value.
double number_of(const std::string& text) {
  const std::array<std::string_view, 2> texts{text, text};
  return std::get<RunArguments>(read_arguments(texts)).wtd;
}

// The unit an id shows beside a value typed in it: none for SI.
std::string_view id_unit(Unit unit) {
  return unit.factor == 1.0 ? std::string_view() : unit.name;
}

// A value as an id shows it: the number kolvat reads, as typed, in its unit.
std::string id_number(const std::string& text, std::string_view unit = {}) {
  std::string shown;
  append_id_number(shown, IdNumber{number_of(text), unit});
  return shown;
}

// Each axis names its values once, so that every id of the product is
// used once; names are compared in any case, as a file system may compare
// the report files they name.
void check_names_once(const std::vector<std::string>& names, const std::vector<std::string>& given,
                      const char* option, const std::string& advice) {
  std::map<std::string, std::size_t> seen;
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::string key = names[k];
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto [at, fresh] = seen.emplace(key, k);
    if (fresh) continue;
    if (given[at->second] == given[k]) {
      throw GridError(std::string("--") + option + ": " + shown(given[k]) + " is given twice");
    }
    throw GridError(std::string("--") + option + ": " + in_quotes(given[at->second]) + " and " +
                    in_quotes(given[k]) + " would both show as " + in_quotes(names[k]) +
                    " in the ids (whose case a file system may ignore); " + advice);
  }
}

// The values of an axis checked by the rules of their number (in SI), and
// their names as ids show them (as typed); the longest name's size.
std::size_t check_values(const std::vector<std::string>& values,
                         const std::vector<std::string>& typed, Unit unit, const char* option,
                         RunNumber number) {
  if (values.empty()) throw GridError(std::string("--") + option + " needs at least one value");
  std::vector<std::string> names;
  std::size_t longest = 0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (const auto wrong = number_field_problem(values[k], number)) {
      throw GridError(std::string("--") + option + ": " + *wrong);
    }
    names.push_back(id_number(typed[k], id_unit(unit)));
    longest = std::max(longest, names.back().size());
  }
  check_names_once(
      names, typed, option,
      "give values that differ in their first " + std::to_string(id_digits) + " digits");
  return longest;
}

// A value typed in `unit`, in SI: the double nearest the typed decimal's
// exact value.
double typed_value_in_si(const std::string& value, Unit unit, double (*convert)(double, Unit)) {
  return typed_in_si(value, number_of(value), unit, convert);
}

// The values of an axis in SI: those given in another unit converted, in
// their shortest form; those given in SI as they were typed.
std::vector<std::string> in_si(const std::vector<std::string>& values, Unit unit,
                               double (*convert)(double, Unit)) {
  if (unit.factor == 1.0) return values;
  std::vector<std::string> converted;
  for (const std::string& value : values) {
    std::string text;
    append_shortest(text, typed_value_in_si(value, unit, convert));
    converted.push_back(std::move(text));
  }
  return converted;
}

// Why a value of an axis given in `unit` is refused, or nothing: a value
// that reads but breaks a rule is named as typed and as converted, the rule
// being one of the SI value.
std::optional<std::string> typed_value_problem(const std::string& value, RunNumber number,
                                               Unit unit, double (*convert)(double, Unit)) {
  const std::optional<std::string> wrong = number_field_problem(value, number);
  if (!wrong || unit.factor == 1.0) return wrong;
  const std::array<std::string_view, 2> texts{value, value};
  const auto read = read_arguments(texts);
  if (!std::holds_alternative<RunArguments>(read)) return wrong;
  const auto refused = check_run_number(number, typed_value_in_si(value, unit, convert));
  if (!refused) return wrong;
  std::string text = value;
  text += ' ';
  text += unit.name;
  text += " is ";
  text += refused->value_and_rule();
  return text;
}

// The axes with their rains and times in SI, each value checked as typed
// first.
GridAxes axes_in_si(const GridAxes& axes) {
  const Unit& rain = axes.rain_unit;
  const Unit& time = axes.time_unit;
  for (const auto& [values, option, number, in, convert] :
       {std::tuple{&axes.rains, "rain", RunNumber::rain, rain, &rain_in_si},
        std::tuple{&axes.setims, "setim", RunNumber::setim, time, &time_in_si}}) {
    for (const std::string& value : *values) {
      if (const auto wrong = typed_value_problem(value, number, in, convert)) {
        throw GridError(std::string("--") + option + ": " + *wrong);
      }
    }
  }
  GridAxes converted = axes;
  converted.rains = in_si(axes.rains, rain, rain_in_si);
  converted.setims = in_si(axes.setims, time, time_in_si);
  converted.rain_unit = rain_units()[0];
  converted.time_unit = time_units()[0];
  return converted;
}

// Every soil is checked before a line is written, down to its parameter
// file, so that a folder without one is found now, not as a read error of
// each of its runs after the batch.
void check_soil(const std::string& soil) {
  if (const auto problem = soil_problem(soil)) throw GridError(*problem);
  const std::string file = parameter_file_of(soil);
  if (soil_text(file)) return;
  throw GridError("soil " + in_quotes(soil) +
                  (file == soil
                       ? " is not a readable parameter file (a regular file of at most 1 MiB)"
                       : " holds no readable parameter file " + in_quotes(file)));
}

// A storm's name in the ids: its file's name without extension.
std::string storm_name(const std::string& storm) {
  return id_safe_name(std::filesystem::path(storm).stem().string());
}

// The storms read and checked, their names once, the depression storages
// each a depth; the longest of the ids' storm parts, _s and _d included.
std::size_t check_storms(const GridAxes& axes) {
  if (axes.storms.empty()) {
    if (!axes.depression_storages.empty()) {
      throw GridError("--depression-storage is a storm run's; give --storm with it");
    }
    return 0;
  }
  std::vector<std::string> names;
  std::size_t longest = 0;
  for (const std::string& storm : axes.storms) {
    const std::variant<Storm, StormFileError> read = read_storm_file(storm);
    if (const auto* refused = std::get_if<StormFileError>(&read)) {
      throw GridError("--storm: " + storm_file_problem(*refused));
    }
    names.push_back(storm_name(storm));
    longest = std::max(longest, names.back().size());
  }
  check_names_once(names, axes.storms, "storm", "give storm files whose names differ otherwise");
  std::vector<std::string> storages;
  std::size_t longest_storage = 0;
  for (const std::string& storage : axes.depression_storages) {
    if (const auto wrong = depression_storage_problem(storage)) {
      throw GridError("--depression-storage: " + *wrong);
    }
    storages.push_back(id_number(storage));
    longest_storage = std::max(longest_storage, storages.back().size());
  }
  check_names_once(
      storages, axes.depression_storages, "depression-storage",
      "give values that differ in their first " + std::to_string(id_digits) + " digits");
  return 2 + longest + (storages.empty() ? 0 : 2 + longest_storage);
}

// `axes` in SI, `typed` as given.
void check_axes(const GridAxes& axes, const GridAxes& typed) {
  if (axes.soils.empty()) throw GridError("--soil needs at least one soil");
  if (axes.rains.empty() && axes.storms.empty()) {
    throw GridError("--rain or --storm is needed: the rains or the storm files of the runs");
  }
  if (axes.rains.empty() && !axes.setims.empty()) {
    throw GridError(
        "--setim is a time of the rains' runs; a storm run gives its rows at its "
        "events and at the times of kolvat-batch run --times");
  }
  for (const std::string& soil : axes.soils) check_soil(soil);
  std::vector<std::string> names;
  for (const std::string& soil : axes.soils) names.push_back(soil_name(soil));
  check_names_once(names, axes.soils, "soil", "give soils whose names differ otherwise");
  // An id is the soil's name, then _w, _r and _t with their numbers, or _w,
  // _s and _d.
  const Unit metre{"m", 1.0};
  const std::size_t wtd = 2 + check_values(axes.wtds, typed.wtds, metre, "wtd", RunNumber::wtd);
  std::size_t numbers = 0;
  if (!axes.rains.empty()) {
    numbers =
        wtd + 2 + check_values(axes.rains, typed.rains, typed.rain_unit, "rain", RunNumber::rain);
  }
  if (!axes.setims.empty() && !axes.rains.empty()) {
    numbers +=
        2 + check_values(axes.setims, typed.setims, typed.time_unit, "setim", RunNumber::setim);
  }
  numbers = std::max(numbers, wtd + check_storms(axes));
  for (const std::string& name : names) {
    if (name.size() + numbers > longest_id) {
      throw GridError("the ids of soil " + in_quotes(name) + " would have up to " +
                      std::to_string(name.size() + numbers) + " bytes; ids have at most " +
                      std::to_string(longest_id) +
                      ", so that a report's file name fits the file system");
    }
  }
}

// The soil as the manifest names it, for a reader that resolves it from the
// manifest's folder `folder` (nothing: from the working directory, as for a
// manifest piped to run -; empty: unknown, so absolute).
std::string soil_as_written(const std::string& soil,
                            const std::optional<std::filesystem::path>& folder) {
  namespace fs = std::filesystem;
  if (!folder || shipped_soil_file(soil) || fs::path(soil).is_absolute()) return soil;
  std::error_code error;
  if (!folder->empty() && fs::equivalent(*folder, fs::current_path(), error)) return soil;
  const fs::path absolute = fs::absolute(soil).lexically_normal();
  if (folder->empty()) return absolute.string();
  const fs::path relative = absolute.lexically_relative(folder->lexically_normal());
  // '/' on every system, as a manifest's soils are written.
  return relative.empty() ? absolute.string() : relative.generic_string();
}

class ManifestWriter {
 public:
  explicit ManifestWriter(std::FILE* out) : out_(out) {}

  void line(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) fail();
  }
  void finish() {
    if (std::fflush(out_) != 0) fail();
  }

 private:
  [[noreturn]] void fail() {
    throw GridError(std::string("writing the manifest: ") + std::strerror(errno));
  }
  std::FILE* out_;
};

}  // namespace

std::optional<std::filesystem::path> standard_output_folder() {
#if defined(_WIN32)
  struct _stat64 status {};
  if (_fstat64(1, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
  return std::filesystem::path();
#else
  struct stat status {};
  if (::fstat(1, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::error_code error;
  const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/fd/1", error);
  if (error || !file.is_absolute()) return std::filesystem::path();
  return file.parent_path();
#endif
}

std::string grid_id(const std::string& soil, const std::string& wtd, const std::string& rain,
                    const std::string* setim, const Unit& rain_unit, const Unit& time_unit) {
  std::optional<IdNumber> time;
  if (setim) time = IdNumber{number_of(*setim), id_unit(time_unit)};
  return run_id(soil_name(soil), IdNumber{number_of(wtd), {}},
                IdNumber{number_of(rain), id_unit(rain_unit)}, time);
}

// The lines of the storm runs of one soil and depth: each storm with each
// depression storage.
void write_storm_lines(ManifestWriter& writer, const GridAxes& axes, const std::string& soil,
                       const std::string& written_soil, const std::string& wtd,
                       const std::vector<std::string>& written_storms) {
  const std::size_t storages = std::max<std::size_t>(axes.depression_storages.size(), 1);
  std::string line;
  for (std::size_t s = 0; s < axes.storms.size(); ++s) {
    for (std::size_t d = 0; d < storages; ++d) {
      line = soil_name(soil) + "_w" + id_number(wtd) + "_s" + storm_name(axes.storms[s]);
      const std::string* storage =
          axes.depression_storages.empty() ? nullptr : &axes.depression_storages[d];
      if (storage) line += "_d" + id_number(*storage);
      line += ",";
      append_csv_field(line, written_soil);
      line += "," + wtd + ",,,";
      append_csv_field(line, written_storms[s]);
      line += "," + (storage ? *storage : std::string()) + "\n";
      writer.line(line);
    }
  }
}

void write_grid(const GridAxes& given, std::FILE* out,
                const std::optional<std::filesystem::path>& manifest_folder) {
  const GridAxes axes = axes_in_si(given);
  check_axes(axes, given);
  ManifestWriter writer(out);
  const bool storms = !axes.storms.empty();
  writer.line(std::string(manifest_header) + (storms ? ",storm,depression_storage\n" : "\n"));
  std::vector<std::string> written_storms;
  for (const std::string& storm : axes.storms) {
    written_storms.push_back(soil_as_written(storm, manifest_folder));
  }
  std::vector<std::string> written_soils;
  for (const std::string& soil : axes.soils) {
    written_soils.push_back(soil_as_written(soil, manifest_folder));
  }
  // The ids from the values as typed, the fields from them in SI.
  const std::size_t times = std::max<std::size_t>(axes.setims.size(), 1);
  std::string line;
  for (std::size_t s = 0; s < axes.soils.size(); ++s) {
    for (const std::string& wtd : axes.wtds) {
      for (std::size_t r = 0; r < axes.rains.size(); ++r) {
        for (std::size_t t = 0; t < times; ++t) {
          const bool timed = !axes.setims.empty();
          line = grid_id(axes.soils[s], wtd, given.rains[r], timed ? &given.setims[t] : nullptr,
                         given.rain_unit, given.time_unit) +
                 ",";
          append_csv_field(line, written_soils[s]);
          line += "," + wtd + "," + axes.rains[r] + "," + (timed ? axes.setims[t] : "") +
                  (storms ? ",,\n" : "\n");
          writer.line(line);
        }
      }
      write_storm_lines(writer, axes, axes.soils[s], written_soils[s], wtd, written_storms);
    }
  }
  writer.finish();
}

}  // namespace kolvat::batch
