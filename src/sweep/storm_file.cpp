/*
 * Turns the text of a storm file into a Storm, or into one refusal that carries the file, the line
 * and the broken rule. read_storm_file loads the bytes and hands them to read_storm_text, which
 * walks the lines once: the first line that is not blank must give the units, and each later one
 * is read as a step in those units. The first refusal ends the reading. Storm::from_steps judges
 * the collected steps last, and its refusal is traced back to a line of the file.
 */
#include "sweep/storm_file.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sweep/unit_conversions.hpp"
#include "textio/regular_file.hpp"
#include "textio/shown_text.hpp"

namespace kolvat {

namespace {

// A line as a message quotes it: escaped, cut after 60 bytes.
std::string quoted(std::string_view text) {
  std::string out(1, '"');
  append_shown_text(out, text, 60);
  out += '"';
  return out;
}

// Takes off spaces and tabs only. The result is a view into the caller's characters, so it lives
// no longer than they do.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A unit as a column's name writes it: m/s as m_s.
std::string column_unit(std::string_view name) {
  std::string written(name);
  std::replace(written.begin(), written.end(), '/', '_');
  return written;
}

std::string unit_list(std::span<const Unit> units) {
  std::string list;
  for (std::size_t k = 0; k < units.size(); ++k) {
    // The last name is joined with "or", the others with commas: s, min, h, d becomes "s, min, h
    // or d".
    if (k != 0) list += k + 1 == units.size() ? " or " : ", ";
    list += column_unit(units[k].name);
  }
  return list;
}

// The unit of a header field "QUANTITY_UNIT" (a quoted field's quotes left
// out, as spreadsheets and R write headers), or nothing.
std::optional<Unit> header_unit(std::string_view field, std::string_view quantity,
                                std::span<const Unit> units) {
  field = trimmed(field);
  // The size test keeps a lone quote from being taken as both the opening and the closing one,
  // where size() - 2 would wrap around.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  const std::string prefix = std::string(quantity) + "_";
  // substr shortens to what the field has, so a field shorter than the prefix compares unequal.
  // Past this line the field is at least as long as the prefix, which the substr in the loop
  // needs.
  if (field.substr(0, prefix.size()) != prefix) return std::nullopt;
  for (const Unit& unit : units) {
    // The match is exact and in the column spelling: rain_m_s leaves m_s, which equals m/s
    // rewritten, while rain_m/s or rain_M_S finds no unit.
    if (column_unit(unit.name) == field.substr(prefix.size())) return unit;
  }
  return std::nullopt;
}

// Splits at every comma, quoted or not, so n commas give n + 1 fields and there is at least one
// field, perhaps empty: "600," gives "600" and "". The fields are views into the line.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = line.find(',', from);
    fields.push_back(line.substr(from, comma - from));
    if (comma == std::string_view::npos) return fields;
    from = comma + 1;
  }
}

struct Units {
  Unit time;
  Unit rain;
};

// The lines of a text, each without its line end (LF, CR LF or CR), with
// its number from 1.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  bool next(std::string_view& line) {
    // Text that ends in a line end gives no extra empty line after it.
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find_first_of("\r\n");
    line = rest_.substr(0, end);
    ++number_;
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      // CR LF must count as one line end, or each such line would be followed by an empty one and
      // the numbers in messages would run at twice the file's.
      const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
      rest_.remove_prefix(end + (crlf ? 2 : 1));
    }
    return true;
  }
  std::size_t number() const { return number_; }

 private:
  std::string_view rest_;
  std::size_t number_ = 0;
};

class StormReader {
 public:
  explicit StormReader(std::string_view file) : file_(file) {}

  StormFileError error(std::size_t line, std::string rule) const {
    return {file_, line, std::move(rule)};
  }

  std::variant<Units, StormFileError> header(std::string_view line, std::size_t number) const {
    const std::vector<std::string_view> fields = fields_of(line);
    if (fields.size() == 2) {
      const auto time = header_unit(fields[0], "time", time_units());
      const auto rain = header_unit(fields[1], "rain", rain_units());
      if (time && rain) return Units{*time, *rain};
    }
    // Reached only once the header is already refused; the semicolon merely chooses the more
    // helpful message.
    if (line.find(';') != std::string_view::npos) {
      return error(number, "the header " + quoted(line) +
                               " separates its columns with semicolons; a storm file separates "
                               "them with commas, and writes decimals with a point");
    }
    return error(number, "the header is " + quoted(line) +
                             "; a storm file's header is time_UNIT,rain_UNIT, the time in " +
                             unit_list(time_units()) + " and the rain in " +
                             unit_list(rain_units()) +
                             " (e.g. time_s,rain_m_s or "
                             "time_min,rain_mm_h)");
  }

  // The step a line holds, in SI, or why it holds none.
  std::variant<RainStep, StormFileError> step(std::string_view line, std::size_t number,
                                              const Units& units) const {
    const std::vector<std::string_view> fields = fields_of(line);
    // Tested before the number of fields, since a semicolon upsets that count: "0;5e-6" is one
    // field and "0,5;1,2" is three, and a message about fields would hide the cause.
    if (line.find(';') != std::string_view::npos) {
      return error(number, quoted(line) +
                               " separates its values with a semicolon; separate the time and "
                               "the rain with a comma, and write decimals with a point");
    }
    if (fields.size() != 2) return error(number, fields_rule(line, fields));
    std::optional<double> values[2];
    const char* names[2] = {"time", "rain"};
    const Unit unit_of[2] = {units.time, units.rain};
    for (int k = 0; k < 2; ++k) {
      values[k] = typed_in_si(fields[k], unit_of[k]);
      const std::string named = std::string(names[k]) + " " + quoted(trimmed(fields[k]));
      // The number is read again without a unit to tell two failures apart: text that is no number
      // at all, and a number that is finite as typed but not once converted. A time of 1e308 in
      // days overflows when multiplied by 86400, so its message ends with "in s".
      const std::optional<double> as_typed = typed_in_si(fields[k], Unit{"", 1.0});
      if (!as_typed) return error(number, named + " is not a number");
      if (!values[k] || !std::isfinite(*values[k])) {
        const bool converted = std::isfinite(*as_typed);
        return error(number, named + " is not a finite number" +
                                 (converted ? " in " + std::string(k == 0 ? "s" : "m/s") : ""));
      }
      // NaN has been refused above, so this comparison is meaningful; a negative zero passes.
      if (*values[k] < 0.0) return error(number, named + " is negative");
    }
    return RainStep{*values[0], *values[1]};
  }

 private:
  // Why a line of other than two fields is no step: a decimal comma when
  // its fields are all numbers.
  static std::string fields_rule(std::string_view line,
                                 const std::vector<std::string_view>& fields) {
    const std::string count = quoted(line) + " has " + std::to_string(fields.size()) +
                              (fields.size() == 1 ? " field" : " fields");
    // Only whether each field reads as a number matters here, so the choice of unit is arbitrary.
    // "0,5,1" has three numeric fields and gets the hint about decimal commas; "0,5,x" gets the
    // plain rule.
    const bool numbers = std::all_of(fields.begin(), fields.end(), [](std::string_view field) {
      return typed_in_si(field, rain_units()[0]).has_value();
    });
    if (fields.size() > 2 && numbers) {
      return count +
             ", not 2: are its decimals written with a comma? A comma separates the time "
             "from the rain; write decimals with a point (1.5, not 1,5)";
    }
    return count + "; a line of a storm file has two, the time and the rain";
  }

  std::string file_;
};

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

std::string storm_file_problem(const StormFileError& error) {
  std::string text = shown_file_name(error.file);
  if (error.line != 0) {
    text += ':';
    text += std::to_string(error.line);
  }
  text += ": ";
  text += error.rule;
  return text;
}

// Writes the spelling that header_unit accepts, but does not check that the units are known ones.
std::string storm_file_header(std::string_view time_unit, std::string_view rain_unit) {
  return "time_" + column_unit(time_unit) + ",rain_" + column_unit(rain_unit);
}

std::variant<Storm, StormFileError> read_storm_text(std::string_view text,
                                                    std::string_view file_name) {
  const StormReader reader(file_name);
  // The mark has to go before the lines are split, or it would stand in front of "time_" and the
  // header would not match.
  if (text.substr(0, byte_order_mark.size()) == byte_order_mark) {
    text.remove_prefix(byte_order_mark.size());
  }
  Lines lines(text);
  std::string_view line;
  std::optional<Units> units;
  std::vector<RainStep> steps;
  // Runs parallel to steps: step_lines[k] is the line that steps[k] came from. Skipped blank lines
  // make the two differ by more than a fixed offset.
  std::vector<std::size_t> step_lines;
  while (lines.next(line)) {
    // Blank lines are skipped here, after they were counted, so messages keep the file's own line
    // numbers.
    if (trimmed(line).empty()) continue;
    if (!units) {
      auto header = reader.header(line, lines.number());
      if (auto* refused = std::get_if<StormFileError>(&header)) return std::move(*refused);
      units = std::get<Units>(header);
      continue;
    }
    auto step = reader.step(line, lines.number(), *units);
    if (auto* refused = std::get_if<StormFileError>(&step)) return std::move(*refused);
    const RainStep& read = std::get<RainStep>(step);
    // Equal times are refused too. The comparison is made in seconds after conversion, so two
    // times typed differently that round to the same double count as equal.
    if (!steps.empty() && !(read.start > steps.back().start)) {
      std::string rule = "time " + quoted(trimmed(fields_of(line)[0])) +
                         " is not later than the time of line " +
                         std::to_string(step_lines.back()) + "; the steps' times increase";
      return reader.error(lines.number(), std::move(rule));
    }
    steps.push_back(read);
    step_lines.push_back(lines.number());
  }
  if (!units) {
    return reader.error(0,
                        "the file is empty; a storm file begins with its header, e.g. "
                        "time_s,rain_m_s");
  }
  if (steps.empty()) {
    return reader.error(0, "no steps after the header; a storm needs at least one step");
  }
  StormResult storm = Storm::from_steps(std::move(steps));
  if (auto* refused = std::get_if<StormError>(&storm)) {  // the rules above are the storm's
    // The storm names a step by its index, which step_lines turns into a line; the steps
    // themselves have been moved away by now.
    return reader.error(step_lines[refused->step], refused->rule);
  }
  return std::get<Storm>(std::move(storm));
}

std::variant<Storm, StormFileError> read_storm_file(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::variant<std::string, FileRefusal> bytes = read_regular_file(name, largest_storm_file);
  if (auto* refusal = std::get_if<FileRefusal>(&bytes)) {
    return StormFileError{name, 0, refusal->missing ? "no such file" : refusal->reason};
  }
  // The lines and fields are views into these bytes, which therefore have to outlive the call.
  return read_storm_text(std::get<std::string>(bytes), name);
}

}  // namespace kolvat
