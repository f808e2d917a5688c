#include "batch/manifest_numbers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "batch/shown_text.hpp"

namespace kolvat::batch {

namespace {

bool is_number_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '+' || c == '-';
}

}  // namespace

std::optional<std::string> number_field_problem(const std::string& text, RunNumber number) {
  if (text.empty()) return "empty, a number is needed";
  if (!std::all_of(text.begin(), text.end(), is_number_character)) {
    const bool comma = text.find(',') != std::string::npos;
    return in_quotes(text) + " is not one number" + (comma ? "; decimals take a point" : "");
  }
  const std::array<std::string_view, 2> texts{text, text};
  const std::variant<RunArguments, ReadError> read = read_arguments(texts);
  if (std::holds_alternative<ReadError>(read)) return in_quotes(text) + " is not a number";
  if (auto refused = check_run_number(number, std::get<RunArguments>(read).wtd)) {
    return refused->value_and_rule();
  }
  return std::nullopt;
}

// A depth read as a water table's, so that the checks of one number apply;
// then the depression storage's own rule.
std::optional<std::string> depression_storage_problem(const std::string& text) {
  if (const auto wrong = number_field_problem(text, RunNumber::wtd)) return wrong;
  const double storage = depression_storage_of(text);
  if (!std::isfinite(storage)) return in_quotes(text) + " is not a finite number";
  if (storage < 0.0)
    return in_quotes(text) + " is negative; a depth of surface water is at least 0";
  return std::nullopt;
}

double depression_storage_of(const std::string& text) {
  if (text.empty()) return 0.0;
  const std::array<std::string_view, 2> texts{text, text};
  return std::get<RunArguments>(read_arguments(texts)).wtd;
}

std::variant<RunArguments, ReadError> arguments_of(const ManifestEntry& entry) {
  const std::array<std::string_view, 3> texts{entry.wtd, entry.rain, entry.setim};
  return read_arguments(std::span(texts.data(), entry.setim.empty() ? 2 : 3));
}

}  // namespace kolvat::batch
