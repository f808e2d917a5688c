#include "batch/batch_state.hpp"

#include <charconv>
#include <cstring>
#include <sstream>

#include "batch/fnv1a.hpp"

namespace kolvat::batch {

namespace {
// The first line: the layout of the folder this state belongs to. State 4:
// runs.csv carries each run's inputs, its ponding case and the manifest's
// own columns; the runs may be at given times; row_digests.csv counts and
// hashes each run's rows.
constexpr const char* state_prefix = "kolvat-batch state ";
constexpr const char* state_version = "kolvat-batch state 4";
}  // namespace

std::string BatchState::text() const {
  return std::string(state_version) + "\nmanifest-fnv1a64 " + hex_digits(manifest_hash) +
         "\nmanifest-runs " + std::to_string(manifest_runs) + "\nsoils-fnv1a64 " +
         hex_digits(soils_hash) + "\nshard " + shard + "\non-bracket " + on_bracket + "\nreports " +
         (reports ? "yes" : "no") + "\ninvalid-soil " + (run_invalid_soil ? "run" : "refuse") +
         "\ntimes " + times + "\n" + (numerics == "fixed" ? "" : "numerics " + numerics + "\n");
}

namespace {
// A state's numerics: fixed where it names none.
std::string numerics_of(const std::string& text) {
  const std::string value = state_value(text, "numerics");
  return value.empty() ? "fixed" : value;
}
}  // namespace

namespace {
template <class Number>
bool read_number(const std::string& text, Number& value, int base) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  return !text.empty() && error == std::errc() && stop == end;
}
}  // namespace

std::optional<BatchState> BatchState::parse(const std::string& text) {
  BatchState state;
  if (text.compare(0, text.find('\n'), state_version) != 0 ||
      !read_number(state_value(text, "manifest-fnv1a64"), state.manifest_hash, 16) ||
      !read_number(state_value(text, "manifest-runs"), state.manifest_runs, 10) ||
      !read_number(state_value(text, "soils-fnv1a64"), state.soils_hash, 16)) {
    return std::nullopt;
  }
  state.shard = state_value(text, "shard");
  state.on_bracket = state_value(text, "on-bracket");
  state.reports = state_value(text, "reports") == "yes";
  state.run_invalid_soil = state_value(text, "invalid-soil") == "run";
  state.times = state_value(text, "times");
  state.numerics = numerics_of(text);
  if (state.text() != text) return std::nullopt;
  return state;
}

std::string state_value(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
  }
  return "";
}

std::optional<std::string> resume_conflict(const std::string& stored, const BatchState& wanted) {
  const std::string now = wanted.text();
  const std::size_t first_line_end = stored.find('\n');
  const bool versioned = first_line_end != std::string::npos &&
                         stored.compare(0, std::strlen(state_prefix), state_prefix) == 0;
  if (versioned && stored.compare(0, first_line_end, state_version) != 0) {
    return "it was written by another version of kolvat-batch";
  }
  // Empty, cut short or changed: a power cut before the state reached the
  // disk, or an editor.
  if (!BatchState::parse(stored)) {
    return "its batch.state is damaged (" +
           std::string(stored.empty() ? "empty" : "cut short or changed") +
           "), so what the batch was started with cannot be checked; start it again in a new "
           "folder";
  }
  if (state_value(stored, "manifest-fnv1a64") != state_value(now, "manifest-fnv1a64") ||
      state_value(stored, "manifest-runs") != state_value(now, "manifest-runs")) {
    return "the manifest has changed since the batch started";
  }
  for (const char* option : {"shard", "on-bracket", "reports", "invalid-soil", "times"}) {
    const std::string before = state_value(stored, option);
    if (before != state_value(now, option)) {
      return std::string("the batch started with ") + option + " " + before + ", not " +
             state_value(now, option);
    }
  }
  if (numerics_of(stored) != numerics_of(now)) {
    return "the batch started with numerics " + numerics_of(stored) + ", not " + numerics_of(now);
  }
  return std::nullopt;
}

bool same_soils(const std::string& stored, const BatchState& wanted) {
  return state_value(stored, "soils-fnv1a64") == hex_digits(wanted.soils_hash);
}

}  // namespace kolvat::batch
