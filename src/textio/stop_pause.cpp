#include "textio/stop_pause.hpp"

#include "textio/pause_console.hpp"
#include "textio/run_end.hpp"

namespace kolvat {

void stop(Console& console) {
  console.flush();
  throw RunEnd{0};
}

void pause(Console& console, std::string_view message) {
  // Every write ends its record, so no begun record needs ending first.
  if (console.is_capturing()) {
    console.write_record(message);
    console.write_raw("PAUSE prompt> ");
    console.write_raw(line_end);
    console.count_pause();
    return;
  }
  pause_on_console(console, message);
}

}  // namespace kolvat
