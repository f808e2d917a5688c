#include "batch/batch_state.hpp"

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kolvat::batch {

namespace {

std::string hex(std::uint64_t value) {
  std::array<char, 17> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + 16, value, 16).ptr;
  return std::string(16 - static_cast<std::size_t>(end - digits.data()), '0') +
         std::string(digits.data(), end);
}

// The value of `key` in a state text, "" when absent.
std::string value_of(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
  }
  return "";
}

}  // namespace

std::string BatchState::text() const {
  return "kolvat-batch state 1\nmanifest-fnv1a64 " + hex(manifest_hash) + "\nmanifest-runs " +
         std::to_string(manifest_runs) + "\nshard " + shard + "\non-bracket " + on_bracket +
         "\nreports " + (reports ? "yes" : "no") + "\ninvalid-soil " +
         (run_invalid_soil ? "run" : "refuse") + "\n";
}

std::optional<std::string> stored_state(const std::string& directory) {
  std::ifstream file(directory + "/batch.state", std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::optional<std::string> resume_conflict(const std::string& stored, const BatchState& wanted) {
  const std::string now = wanted.text();
  if (value_of(stored, "manifest-fnv1a64") != value_of(now, "manifest-fnv1a64") ||
      value_of(stored, "manifest-runs") != value_of(now, "manifest-runs")) {
    return "the manifest has changed since the batch started";
  }
  for (const char* option : {"shard", "on-bracket", "reports", "invalid-soil"}) {
    const std::string before = value_of(stored, option);
    if (before != value_of(now, option)) {
      return std::string("the batch started with ") + option + " " + before + ", not " +
             value_of(now, option);
    }
  }
  return std::nullopt;
}

}  // namespace kolvat::batch
