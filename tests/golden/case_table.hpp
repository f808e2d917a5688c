#pragma once
// The golden cases: one line of cases.tsv each, read at run time so that a
// case is added by editing the table and its expected output only.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kolvat::golden {

// How standard input is given, and how a pause, if one comes, is answered.
enum class Input {
  null_device,          // the null device; a pause fails the case
  signal_15,            // a file; each kill hint is answered with signal 15
  terminal_cont,        // a pseudo-terminal; each prompt is answered "cont"
  terminal_stop,        // a pseudo-terminal; the prompt is answered "stop"
  terminal_eof,         // a pseudo-terminal; the prompt is answered by end of input
  windows_empty_line,   // Windows build: a file holding one empty line
  windows_null_device,  // Windows build: the null device, read to its end
};

struct Case {
  std::string name;
  std::string soil;  // relative to the source tree; empty for none
  std::vector<std::string> args;
  Input input = Input::null_device;
  int status = 0;
  std::string stderr_class;  // empty: standard error must be empty
  int line = 0;              // in cases.tsv, for messages
};

// Shown by GoogleTest for a case: its name and line in the table.
void PrintTo(const Case& c, std::ostream* out);

// The cases of the table at `path`; throws std::runtime_error naming the
// line of a malformed entry.
std::vector<Case> read_cases(const std::filesystem::path& path);

// True when the case's input kind can be given on the running platform.
bool runs_on_this_platform(Input input);

}  // namespace kolvat::golden
