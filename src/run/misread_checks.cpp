/*
 * Finds input that probably reads differently from what was meant, and gives warnings for it. The
 * separator check cuts a text into records and the records into words, then lets scan_number
 * decide which words are numbers; the test for a decimal comma also serves the run's arguments.
 * The rain check needs only the value. The last two functions recognise a finding by its severity
 * and field name, so they depend on the names the checks put there.
 */
#include "run/misread_checks.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "run/parameter_file.hpp"
#include "textio/number_scanner.hpp"
#include "textio/regular_file.hpp"
#include "textio/shown_text.hpp"

namespace kolvat {

namespace {

constexpr std::string_view rain_field = "rain";
constexpr std::string_view record_field = "record";
constexpr std::string_view argument_field = "argument";
// A record is shown in a finding up to this many bytes.
constexpr std::size_t shown_record_bytes = 60;

bool is_subnormal(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  constexpr std::uint64_t exponent = 0x7FF0'0000'0000'0000;
  constexpr std::uint64_t magnitude = 0x7FFF'FFFF'FFFF'FFFF;
  // An exponent of zero with other bits set marks a subnormal, and the second test leaves out zero
  // of either sign. The bits are compared as integers because a floating-point mode that reads
  // subnormal operands as zero would make x equal to 0.
  return (bits & exponent) == 0 && (bits & magnitude) != 0;
}

InputFinding rain_warning(double rain, std::string rule) {
  return InputFinding{Severity::warning, rain_field, rain, "m/s", std::move(rule)};
}

// The records of a text as the reader frames them: lines ending in line
// feeds (a carriage return before one is part of the end), or in carriage
// returns alone in a text without a line feed.
std::vector<std::string_view> records_of(std::string_view text) {
  // One line feed anywhere settles the framing for the whole text: "a\rb" is two records, but
  // "a\rb\n" is one record with a carriage return inside it. The records are views into the text,
  // which must outlive them.
  const char end = text.find('\n') == std::string_view::npos ? '\r' : '\n';
  std::vector<std::string_view> records;
  while (!text.empty()) {
    const std::size_t at = text.find(end);
    std::string_view record = text.substr(0, at);
    if (end == '\n' && record.ends_with('\r')) record.remove_suffix(1);
    records.push_back(record);
    // The last record may lack a line end. A text that does end in one leaves nothing over, so no
    // empty record follows it.
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return records;
}

// A carriage return can be left inside a record when line feeds frame the text, so it parts words
// as a blank does.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string_view> words_of(std::string_view record) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < record.size()) {
    while (i < record.size() && is_blank(record[i])) ++i;
    const std::size_t start = i;
    while (i < record.size() && !is_blank(record[i])) ++i;
    // Blanks at the end of a record bring the loop here with nothing collected, and that must not
    // count as a word.
    if (i > start) words.push_back(record.substr(start, i - start));
  }
  return words;
}

bool is_number(std::string_view word) {
  const ScannedNumber scanned = scan_number(word);
  return scanned.syntax_ok && scanned.complete;
}

// A word such as 0,43 or -2,9e-6: a number whose decimal point is a comma.
bool is_decimal_comma_number(std::string_view word) {
  const std::size_t comma = word.find(',');
  // A second comma makes the word a list of values, such as 1,2,3.
  if (comma == std::string_view::npos || word.find(',', comma + 1) != std::string_view::npos) {
    return false;
  }
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // A digit is needed on both sides of the comma, so ",5", "5," and "1,-2" are turned down. The
  // tests for the ends come before the indexing they guard.
  if (comma == 0 || !digit(word[comma - 1]) || comma + 1 == word.size() ||
      !digit(word[comma + 1])) {
    return false;
  }
  std::string pointed(word);
  pointed[comma] = '.';
  return is_number(pointed);
}

// Values separated by semicolons: the record holds one, and its words cut
// at semicolons and commas are all numbers.
bool is_semicolon_separated(std::string_view record) {
  // Without this test, an ordinary record of numbers parted by blanks would pass the rest of the
  // function.
  if (record.find(';') == std::string_view::npos) return false;
  std::string blanked(record);
  for (char& c : blanked) {
    // Commas are blanked too, so decimal commas do not hide the semicolons: "0,43;1,5" becomes the
    // words 0, 43, 1 and 5, all numbers.
    if (c == ';' || c == ',') c = ' ';
  }
  const std::vector<std::string_view> words = words_of(blanked);
  // A record of separators alone has no words, and the loop below would accept it.
  if (words.empty()) return false;
  for (std::string_view word : words) {
    if (!is_number(word)) return false;
  }
  return true;
}

InputFinding record_warning(std::size_t number, std::string_view record, std::string rule) {
  InputFinding finding{Severity::warning,
                       record_field,
                       std::numeric_limits<double>::quiet_NaN(),
                       {},
                       std::move(rule)};
  finding.subject =
      "record " + std::to_string(number) + " '" + shown_text(record, shown_record_bytes) + "'";
  return finding;
}

// Expects a word that passed is_decimal_comma_number, as the comma's position is used unchecked.
// For 0,43 the text says that it reads as 0 and 43, and proposes 0.43.
std::string decimal_comma_rule(std::string_view word) {
  const std::size_t comma = word.find(',');
  std::string pointed(word);
  pointed[comma] = '.';
  return "the numbers look written with decimal commas, but a comma separates values: " +
         shown_text(word) + " reads as " + shown_text(word.substr(0, comma)) + " and " +
         shown_text(word.substr(comma + 1)) + "; write a decimal point (" + shown_text(pointed) +
         ")";
}

}  // namespace

std::optional<InputFinding> check_rain_plausibility(double rain) {
  // Comes before the comparisons below: where subnormals read as zero, rain <= 0.0 would hold and
  // the warning would be lost. A negative subnormal falls through to that line and gives nothing.
  if (is_subnormal(rain) && !std::signbit(rain)) {
    // Named, not shown: how a subnormal prints depends on the build's
    // floating-point mode (0 where operands read as zero), and the warning
    // is the same text on every build.
    InputFinding finding = rain_warning(
        rain,
        "too small to be a number the run computes with: it runs as 0, a surface ponded from "
        "the start (the rain is in m/s)");
    finding.subject = "rain = a subnormal number, below 2.2250738585072014e-308 m/s";
    return finding;
  }
  if (!std::isfinite(rain) || rain <= 0.0) return std::nullopt;
  // Both limits belong to the plausible range: exactly 1e-3 or 1e-12 gives no warning.
  if (rain > most_plausible_rain) {
    return rain_warning(rain,
                        "more than 1e-3 m/s (3600 mm/h), beyond any recorded rainfall: the rain "
                        "is in m/s (5 mm/h is 1.3888888888888888e-06 m/s)");
  }
  if (rain < least_plausible_rain) {
    return rain_warning(rain,
                        "less than 1e-12 m/s (0.0036 mm/h), no rain that counts: the rain is in "
                        "m/s, and 0 is a surface ponded from the start");
  }
  return std::nullopt;
}

// Each argument is judged alone, so 0,5 is warned of even when another argument has a decimal
// point, unlike the words of a file.
std::vector<InputFinding> check_argument_commas(std::span<const std::string_view> texts) {
  std::vector<InputFinding> found;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!is_decimal_comma_number(texts[k])) continue;
    InputFinding finding{Severity::warning,
                         argument_field,
                         std::numeric_limits<double>::quiet_NaN(),
                         {},
                         decimal_comma_rule(texts[k])};
    finding.subject = "argument " + std::to_string(k + 1) + " '" + shown_text(texts[k]) + "'";
    found.push_back(std::move(finding));
  }
  return found;
}

std::vector<InputFinding> check_separators(std::string_view text) {
  // The first record of each kind is shown, and how many more there are.
  struct Kind {
    std::size_t first = 0;  // from 1; 0 for none
    std::string_view record;
    std::string rule;
    std::size_t more = 0;
  };
  Kind semicolons;
  Kind commas;
  // The rule comes as a callable so that its text is built only for the first record of a kind;
  // later ones just raise the count.
  const auto note = [](Kind& kind, std::size_t number, std::string_view record, auto rule) {
    if (kind.first == 0) {
      kind = {number, record, rule(), 0};
    } else {
      ++kind.more;
    }
  };
  // A single point in the text is taken as a sign that its numbers use decimal points; a word such
  // as 1,2 is then a pair of values and draws no warning.
  const bool has_point = text.find('.') != std::string_view::npos;
  const std::vector<std::string_view> records = records_of(text);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string_view record = records[i];
    // Tested first, so a record with both semicolons and decimal commas counts once, as
    // semicolons.
    if (is_semicolon_separated(record)) {
      note(semicolons, i + 1, record, [] {
        return std::string(
            "values separated by semicolons, which the reader does not take: separate them with "
            "blanks (or commas), and write decimal points");
      });
    } else if (!has_point) {
      for (std::string_view word : words_of(record)) {
        if (is_decimal_comma_number(word)) {
          note(commas, i + 1, record, [word] { return decimal_comma_rule(word); });
          // One such word is enough, so the count is of records and not of words.
          break;
        }
      }
    }
  }
  std::vector<InputFinding> findings;
  for (Kind* kind : {&semicolons, &commas}) {
    if (kind->first == 0) continue;
    std::string rule = std::move(kind->rule);
    // Three records of one kind give a single finding that shows the first and ends in "(and 2
    // more records alike)".
    if (kind->more > 0) {
      rule += " (and " + std::to_string(kind->more) + " more record" +
              (kind->more == 1 ? "" : "s") + " alike)";
    }
    findings.push_back(record_warning(kind->first, kind->record, std::move(rule)));
  }
  return findings;
}

std::vector<InputFinding> check_separators(const ParameterSource& source) {
  if (source.text) return check_separators(*source.text);
  std::variant<std::string, FileRefusal> text =
      read_regular_file(source.name, parameter_file_max_bytes);
  // The findings can outlive these bytes: their subject and rule are strings of their own, and
  // their field views a constant.
  if (const auto* bytes = std::get_if<std::string>(&text)) return check_separators(*bytes);
  return {};
}

// The severity matters: a depth that is not finite is an error under the same field name.
bool switches_curves_off(const InputFinding& finding) {
  return finding.severity == Severity::warning && finding.field == "WTD";
}

// A negative or non-finite rain is an error with this field name too, so the name alone would not
// tell them apart.
bool is_rain_plausibility(const InputFinding& finding) {
  return finding.severity == Severity::warning && finding.field == rain_field;
}

}  // namespace kolvat
