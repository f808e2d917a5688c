#include "batch/batch_state.hpp"

#include <charconv>
#include <sstream>

#include "batch/fnv1a.hpp"
#include "batch/folder_writer.hpp"

namespace kolvat::batch {

namespace {
// The first line: the layout of the folder this state belongs to. State 4:
// runs.csv carries each run's inputs, its ponding case and the manifest's
// own columns; the runs may be at given times; row_digests.csv counts and
// hashes each run's rows. State 5: the second line names the kolvat-batch
// that started the batch (folder_writer.hpp). The layout is the major
// version's: a minor version reads and writes the same state.
const std::string state_version = std::string(state_prefix) + std::to_string(state_format);

template <class Number>
bool read_number(const std::string& text, Number& value, int base) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  return !text.empty() && error == std::errc() && stop == end;
}

// What a difference in an option means to --resume.
enum class Change {
  manifest,  // another manifest
  soils,     // a changed soil, which the caller names
  storms,    // a changed storm file, which the caller names
  option,    // another option, named with both values
  none,      // no conflict: which kolvat-batch wrote the folder (folder_writer.hpp)
};

// One line of the state after the first: "KEY VALUE". A value is read
// leniently and checked by writing the state again: a text that is not
// exactly what its state writes is no state.
struct StateOption {
  const char* key;
  std::string (*write)(const BatchState&);
  bool (*read)(const std::string& value, BatchState& state);
  Change change;
  // A value whose line is left out, and which a missing line reads as;
  // null when the line is always written.
  const char* unwritten = nullptr;
};

// The three kinds of value: a number in a base, a text, and a flag of two
// words.
template <auto field, int base>
StateOption number(const char* key, Change change) {
  return {key,
          [](const BatchState& s) {
            if constexpr (base == 16) {
              return hex_digits(s.*field);
            } else {
              return std::to_string(s.*field);
            }
          },
          [](const std::string& v, BatchState& s) { return read_number(v, s.*field, base); },
          change};
}

template <auto field>
StateOption text(const char* key, const char* unwritten = nullptr, Change change = Change::option) {
  return {key, [](const BatchState& s) { return s.*field; },
          [](const std::string& v, BatchState& s) {
            s.*field = v;
            return true;
          },
          change, unwritten};
}

template <auto field, const char* on, const char* off>
StateOption flag(const char* key) {
  return {key, [](const BatchState& s) { return std::string(s.*field ? on : off); },
          [](const std::string& v, BatchState& s) {
            s.*field = v == on;
            return true;
          },
          Change::option};
}

// The kolvat-batch version that started the batch, MAJOR.MINOR.PATCH.
StateOption writer(const char* key) {
  return {key, [](const BatchState& s) { return s.written_by; },
          [](const std::string& v, BatchState& s) {
            s.written_by = v;
            return major_of(v).has_value();
          },
          Change::none};
}

constexpr char yes[] = "yes";
constexpr char no[] = "no";
constexpr char run[] = "run";
constexpr char refuse[] = "refuse";

// In the order of the file's lines, which is the order a conflict is
// looked for in.
const StateOption state_options[] = {
    writer(state_writer_key),
    number<&BatchState::manifest_hash, 16>("manifest-fnv1a64", Change::manifest),
    number<&BatchState::manifest_runs, 10>("manifest-runs", Change::manifest),
    number<&BatchState::soils_hash, 16>("soils-fnv1a64", Change::soils),
    text<&BatchState::shard>("shard"),
    text<&BatchState::on_bracket>("on-bracket"),
    flag<&BatchState::reports, yes, no>("reports"),
    flag<&BatchState::run_invalid_soil, run, refuse>("invalid-soil"),
    text<&BatchState::times>("times"),
    // Left out when fixed, so that the states of fixed batches stay as they
    // were before there were other numerics.
    text<&BatchState::numerics>("numerics", "fixed"),
    // Left out in a batch without storms, whose state stays as it was.
    text<&BatchState::storms>("storms-fnv1a64", "none", Change::storms),
    text<&BatchState::storm_rows>("storm-rows", "steps"),
};
}  // namespace

std::string BatchState::text() const {
  std::string lines = state_version + "\n";
  for (const StateOption& option : state_options) {
    const std::string value = option.write(*this);
    if (option.unwritten != nullptr && value == option.unwritten) continue;
    lines += std::string(option.key) + " " + value + "\n";
  }
  return lines;
}

std::optional<BatchState> BatchState::parse(const std::string& text) {
  if (text.compare(0, text.find('\n'), state_version) != 0) return std::nullopt;
  BatchState state;
  for (const StateOption& option : state_options) {
    std::string value = state_value(text, option.key);
    if (value.empty() && option.unwritten != nullptr) value = option.unwritten;
    if (!option.read(value, state)) return std::nullopt;
  }
  if (state.text() != text) return std::nullopt;
  return state;
}

std::string state_value(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The space belongs to the comparison, so that a key does not match a longer one that begins
    // with it. For "shard", the line "shard 1/4" gives "1/4"; the first matching line wins.
    if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
  }
  return "";
}

std::optional<std::string> resume_conflict(const std::string& stored, const BatchState& wanted) {
  if (std::optional<std::string> other_writer = writer_refusal(stored)) return other_writer;
  // Empty, cut short or changed: a power cut before the state reached the
  // disk, or an editor.
  const std::optional<BatchState> started = BatchState::parse(stored);
  if (!started) {
    return "its batch.state is damaged (" +
           std::string(stored.empty() ? "empty" : "cut short or changed") +
           "), so what the batch was started with cannot be checked; start it again in a new "
           "folder";
  }
  for (const StateOption& option : state_options) {
    const std::string before = option.write(*started);
    const std::string now = option.write(wanted);
    if (before == now || option.change == Change::soils || option.change == Change::storms ||
        option.change == Change::none) {
      continue;
    }
    if (option.change == Change::manifest)
      return "the manifest has changed since the batch started";
    return std::string("the batch started with ") + option.key + " " + before + ", not " + now;
  }
  return std::nullopt;
}

bool same_soils(const std::string& stored, const BatchState& wanted) {
  // A stored text without this line gives "", which never equals 16 digits, so it counts as
  // changed.
  return state_value(stored, "soils-fnv1a64") == hex_digits(wanted.soils_hash);
}

bool same_storms(const std::string& stored, const BatchState& wanted) {
  const std::string value = state_value(stored, "storms-fnv1a64");
  return (value.empty() ? std::string("none") : value) == wanted.storms;
}

}  // namespace kolvat::batch
