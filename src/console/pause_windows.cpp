// The pause of the Windows build: the message, then lines are read until an
// empty one; each other line brings the message back.
#include <cstdio>

#include "console/console_pause.hpp"

namespace kolvat {
namespace {

enum class Line { empty, other, end_of_input };

Line read_line(std::FILE* in) {
  int c = in != nullptr ? std::fgetc(in) : EOF;
  if (c == '\n') return Line::empty;
  while (c != '\n' && c != EOF) c = std::fgetc(in);
  return c == EOF ? Line::end_of_input : Line::other;
}

}  // namespace

bool pause_at_console(RecordSink& out, std::FILE* in, std::string_view message) {
  for (;;) {
    out.write_record(message);
    out.flush();
    // Nobody sees a message that could not be written: the run ends.
    if (out.error()) return false;
    switch (read_line(in)) {
      case Line::empty:
        return true;
      case Line::end_of_input:
        return false;
      case Line::other:
        break;
    }
  }
}

}  // namespace kolvat
