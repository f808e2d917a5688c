/*
 * Takes one answer character by character, then matches it against CONTINUE without building an
 * upper-cased copy.
 */
#include "console/pause_answer.hpp"

namespace kolvat {

std::optional<std::string> read_pause_answer(std::FILE* in) {
  std::string answer;
  int c = std::fgetc(in);
  // Only an end before the first character gives no answer; a bare line feed gives an empty one.
  if (c == EOF) return std::nullopt;
  while (c != EOF && c != '\n' && c != '\0') {
    answer += static_cast<char>(c);
    if (answer.size() == pause_answer_limit) break;
    c = std::fgetc(in);
  }
  return answer;
}

bool answer_goes_on(std::string_view answer) {
  const std::size_t first = answer.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  const std::string_view trimmed = answer.substr(first, answer.find_last_not_of(' ') + 1 - first);
  constexpr std::string_view word = "CONTINUE";
  // Keeps the index into word in range below: "cont" goes on to the comparison, "CONTINUED" stops
  // here.
  if (trimmed.size() > word.size()) return false;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    char c = trimmed[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace kolvat
