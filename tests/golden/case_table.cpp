/*
 * Turns the tab-separated case table into `Case` values and tells which of them the current
 * platform can run. `read_cases` takes the file line by line, checks the column count and the
 * header, and hands each later entry to `parse_case`, which relies on that count when it indexes
 * the fields. Errors inside an entry are thrown without a position; `read_cases` catches them and
 * throws again with path and line number.
 */
#include "case_table.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace kolvat::golden {
namespace {

// The header must match these in order. `parse_case` reads fields by the same positions, so a
// column moved here must be moved there too.
const char* const columns[] = {"name", "soil", "args", "input", "status", "stderr"};
constexpr std::size_t column_count = std::size(columns);

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) fields.push_back(field);
  // `getline` yields nothing after a final separator, so an empty last column would be lost:
  // "a\tb\t" gives a and b in the loop, and this adds the third, empty field.
  if (!text.empty() && text.back() == separator) fields.emplace_back();
  return fields;
}

// Blank-separated words; runs of blanks count as one separator.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

Input parse_input(const std::string& text) {
  static const std::pair<const char*, Input> kinds[] = {
      {"null", Input::null_device},
      {"sigterm", Input::signal_15},
      {"tty:cont", Input::terminal_cont},
      {"tty:stop", Input::terminal_stop},
      {"tty:eof", Input::terminal_eof},
      {"win:line", Input::windows_empty_line},
      {"win:null", Input::windows_null_device},
  };
  for (const auto& [word, kind] : kinds) {
    if (text == word) return kind;
  }
  throw std::invalid_argument("unknown input kind '" + text + "'");
}

// The name becomes part of file names, and the golden test turns '-' into '_' for GoogleTest. As
// '_' is refused here, two different names cannot become the same test name.
bool valid_name(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

Case parse_case(const std::vector<std::string>& fields) {
  Case c;
  c.name = fields[0];
  if (!valid_name(c.name)) throw std::invalid_argument("name must be [a-z0-9-]+");
  // A lone "-" marks an empty column and leaves the member's default.
  if (fields[1] != "-") c.soil = fields[1];
  if (fields[2] != "-") c.args = words(fields[2]);
  c.input = parse_input(fields[3]);
  // `stoi` stops at the first character it cannot use: "38x" gives 38 with `used` 2 against a size
  // of 3, and is refused below. With no digits or a value out of range it throws by itself.
  std::size_t used = 0;
  c.status = std::stoi(fields[4], &used);
  if (used != fields[4].size()) throw std::invalid_argument("status is not an integer");
  if (fields[5] != "-") c.stderr_class = fields[5];
  return c;
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Case`.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name << " (cases.tsv line " << c.line << ")";
}

std::vector<Case> read_cases(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::vector<Case> cases;
  bool header_seen = false;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before any line is skipped, so that comments and blank lines keep the number equal
    // to the line in the file.
    ++line_number;
    // Without this, a table with CRLF line ends read untranslated would keep the '\r' in its last
    // column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = split(line, '\t');
    const std::string where = path.string() + ":" + std::to_string(line_number) + ": ";
    if (fields.size() != column_count) {
      throw std::runtime_error(where + "expected " + std::to_string(column_count) +
                               " tab-separated columns");
    }
    // The first line that is neither blank nor a comment has to be the header. A table without
    // such a line gives an empty result, not an error.
    if (!header_seen) {
      for (std::size_t i = 0; i < column_count; ++i) {
        if (fields[i] != columns[i]) throw std::runtime_error(where + "bad header");
      }
      header_seen = true;
      continue;
    }
    try {
      cases.push_back(parse_case(fields));
    } catch (const std::exception& e) {
      throw std::runtime_error(where + e.what());
    }
    cases.back().line = line_number;
  }
  return cases;
}

bool runs_on_this_platform(Input input) {
  // Each build uses just one of the two flags, hence `maybe_unused`. `null_device` is in neither
  // list and so runs everywhere; a new input kind does too until it is listed here.
  [[maybe_unused]] const bool windows_only =
      input == Input::windows_empty_line || input == Input::windows_null_device;
  [[maybe_unused]] const bool unix_only =
      input == Input::signal_15 || input == Input::terminal_cont || input == Input::terminal_stop ||
      input == Input::terminal_eof;
#if defined(_WIN32)
  return !unix_only;
#else
  return !windows_only;
#endif
}

}  // namespace kolvat::golden
