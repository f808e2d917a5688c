#include "batch/grid.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <tuple>

#include "batch/csv_text.hpp"
#include "batch/manifest.hpp"
#include "batch/manifest_numbers.hpp"
#include "batch/shown_text.hpp"
#include "batch/soil_files.hpp"
#include "sweep/run_id.hpp"
#include "sweep/unit_conversions.hpp"
#include "textio/shortest_number.hpp"

namespace kolvat::batch {

namespace {

// The soil's name: its folder's name, or the file's name without extension.
std::string soil_name(const std::string& soil) {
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

// A value as an id shows it: the number kolvat reads, shortest form.
std::string id_number(const std::string& text) {
  std::string shown;
  append_id_number(shown, number_of(text));
  return shown;
}

// Each axis names its values once, so that every id of the product is
// used once.
void check_names_once(const std::vector<std::string>& names, const char* option) {
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (!seen.insert(name).second) {
      throw GridError(std::string("--") + option + ": " + shown(name) +
                      " would appear twice in the ids");
    }
  }
}

// The value names of an axis, as ids show them; the longest is returned.
std::size_t check_values(const std::vector<std::string>& values, const char* option,
                         RunNumber number) {
  if (values.empty()) throw GridError(std::string("--") + option + " needs at least one value");
  std::vector<std::string> names;
  std::size_t longest = 0;
  for (const std::string& value : values) {
    if (const auto wrong = number_field_problem(value, number)) {
      throw GridError(std::string("--") + option + ": " + *wrong);
    }
    names.push_back(id_number(value));
    longest = std::max(longest, names.back().size());
  }
  check_names_once(names, option);
  return longest;
}

// The values of an axis in SI: those given in another unit converted, in
// their shortest form; those given in SI as they were typed.
std::vector<std::string> in_si(const std::vector<std::string>& values, Unit unit,
                               double (*convert)(double, Unit)) {
  if (unit.factor == 1.0) return values;
  std::vector<std::string> converted;
  for (const std::string& value : values) {
    std::string text;
    append_shortest(text, convert(number_of(value), unit));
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
  const auto refused = check_run_number(number, convert(std::get<RunArguments>(read).wtd, unit));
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
  const auto unit = [](std::span<const Unit> units, const std::string& name) {
    const std::optional<Unit> found = find_unit(units, name);
    if (!found) throw GridError("no unit " + shown(name));
    return *found;
  };
  const Unit rain = unit(rain_units(), axes.rain_unit);
  const Unit time = unit(time_units(), axes.time_unit);
  for (const auto& [values, option, number, in, convert] :
       {std::tuple{&axes.rains, "rain", RunNumber::rain, rain, &rain_in_si},
        std::tuple{&axes.setims, "setim", RunNumber::setim, time, &time_in_si}}) {
    for (const std::string& value : *values) {
      if (const auto wrong = typed_value_problem(value, number, in, convert)) {
        throw GridError(std::string("--") + option + ": " + *wrong);
      }
    }
  }
  return {axes.soils, axes.wtds, in_si(axes.rains, rain, rain_in_si),
          in_si(axes.setims, time, time_in_si)};
}

void check_axes(const GridAxes& axes) {
  if (axes.soils.empty()) throw GridError("--soil needs at least one soil");
  for (const std::string& soil : axes.soils) {
    if (const auto problem = soil_problem(soil)) throw GridError(*problem);
  }
  std::vector<std::string> names;
  for (const std::string& soil : axes.soils) names.push_back(soil_name(soil));
  check_names_once(names, "soil");
  // An id is the soil's name, then _w, _r and _t with their numbers.
  std::size_t numbers = 4 + check_values(axes.wtds, "wtd", RunNumber::wtd) + check_values(axes.rains, "rain", RunNumber::rain);
  if (!axes.setims.empty()) numbers += 2 + check_values(axes.setims, "setim", RunNumber::setim);
  for (const std::string& name : names) {
    if (name.size() + numbers > longest_id) {
      throw GridError("the ids of soil " + in_quotes(name) + " would have up to " +
                      std::to_string(name.size() + numbers) + " bytes; ids have at most " +
                      std::to_string(longest_id) +
                      ", so that a report's file name fits the file system");
    }
  }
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

std::string grid_id(const std::string& soil, const std::string& wtd, const std::string& rain,
                    const std::string* setim) {
  std::optional<double> time;
  if (setim) time = number_of(*setim);
  return run_id(soil_name(soil), number_of(wtd), number_of(rain), time);
}

void write_grid(const GridAxes& given, std::FILE* out) {
  const GridAxes axes = axes_in_si(given);
  check_axes(axes);
  ManifestWriter writer(out);
  writer.line(std::string(manifest_header) + "\n");
  const std::vector<std::string> table_only{""};
  const auto& setims = axes.setims.empty() ? table_only : axes.setims;
  std::string line;
  for (const std::string& soil : axes.soils) {
    for (const std::string& wtd : axes.wtds) {
      for (const std::string& rain : axes.rains) {
        for (const std::string& setim : setims) {
          line = grid_id(soil, wtd, rain, setim.empty() ? nullptr : &setim) + ",";
          append_csv_field(line, soil);
          line += "," + wtd + "," + rain + "," + setim + "\n";
          writer.line(line);
        }
      }
    }
  }
  writer.finish();
}

}  // namespace kolvat::batch
