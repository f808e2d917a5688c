// A small program around one pause, run as a child process by the pause
// tests: a record, the pause at the console, then "resumed" if the pause
// lets the run go on.
#include <cstdio>

#include "console/console_pause.hpp"
#include "textio/record_sink.hpp"

int main() {
  kolvat::RecordSink out = kolvat::RecordSink::to_file(stdout);
  out.write_record("before the pause");
  if (kolvat::pause_at_console(out, stdin, "root must be bracketed in NRSOL1")) {
    out.write_record("resumed");
  }
  out.flush();
  return 0;
}
