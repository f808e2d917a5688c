// A small program around one pause, run as a child process by the pause
// tests: a record, the root finder's pause, then "resumed" if the run goes on.
#include "textio/console.hpp"
#include "textio/run_end.hpp"
#include "textio/stop_pause.hpp"

int main() {
  kolvat::Console console;
  try {
    console.write_record("before the pause");
    kolvat::pause(console, "root must be bracketed in NRSOL1");
    console.write_record("resumed");
    console.flush();
  } catch (const kolvat::RunEnd& end) {
    return end.status;
  }
  return 0;
}
