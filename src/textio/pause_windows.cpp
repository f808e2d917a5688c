// The pause of the Windows build: the message, then lines are read until an
// empty one; each other line brings the message back.
#include <cstdio>

#include "textio/pause_console.hpp"
#include "textio/stop_pause.hpp"

namespace kolvat {
namespace {

// Reads one line; true when it was empty, false for any other line.
// At the end of input no empty line can come, so the run ends there.
bool read_empty_line(Console& console) {
  std::FILE* in = console.input();
  int c = in != nullptr ? std::fgetc(in) : EOF;
  if (c == '\n') return true;
  while (c != '\n' && c != EOF) c = std::fgetc(in);
  if (c == EOF) stop(console);
  return false;
}

}  // namespace

void pause_on_console(Console& console, std::string_view message) {
  do {
    console.write_record(message);
    console.flush();
  } while (!read_empty_line(console));
}

}  // namespace kolvat
